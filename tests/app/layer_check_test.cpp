// The layer check that every build runs: it passes on the tree as it stands and fails, naming the
// file and the rule, when an include runs the wrong way.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Runs the layer script on the real source tree, then on small trees of one file each, where the
// file's path and its single include decide the outcome. Exit code 0 means the layers hold and 1
// means an include was refused.
const std::string kCheck = std::string(HEIST_SOURCE_DIR) + "/tools/check_layers.sh";

TEST(LayerCheck, TheTreePasses) {
  const heist::test::CommandResult r = heist::test::RunCommand(kCheck + " " + HEIST_SOURCE_DIR + " 2>&1");
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST(LayerCheck, AWrongWayIncludeFailsNamingTheFileAndTheRule) {
  struct Case {
    const char* file;
    const char* include;
    bool allowed;
  };
  // Some rows come in pairs to pin a rule's direction: platform/services may include
  // platform/camera.h, but platform/camera.cpp may not include the services.
  const Case cases[] = {
      {"platform/math.cpp", "#include \"game/level/manager_main.h\"", false},
      {"platform/camera.cpp", "#include \"platform/services/services.h\"", false},
      {"platform/services/ratebox.cpp", "#include \"platform/camera.h\"", true},
      {"sdk/core/velto_sdk.cpp", "#include \"game/level/manager_main.h\"", false},
      {"game/ui/ui_in_game.cpp", "#include \"sdk/ads/velto_ads_manager.h\"", false},
      {"game/ui/ui_in_game.cpp", "#include \"sdk/core/velto_sdk.h\"", true},
      {"content/content.cpp", "#include \"app/cli.h\"", false},
      {"game/state/savable.cpp", "#include <sqlite3.h>", false},
      {"platform/native/http_curl.cpp", "#include <curl/curl.h>", true},
  };
  for (const Case& c : cases) {
    const fs::path root = fs::path(testing::TempDir()) / ("heist_layers_" + std::to_string(::getpid()));
    // Every case uses the same path, so a file left from another would be judged along with this
    // one.
    fs::remove_all(root);
    const fs::path file = root / c.file;
    fs::create_directories(file.parent_path());
    // The included header is never created; the script has to decide from the include line alone.
    std::ofstream(file) << c.include << "\n";
    const heist::test::CommandResult r = heist::test::RunCommand(kCheck + " " + root.string() + " 2>&1");
    if (c.allowed) {
      EXPECT_EQ(r.code, 0) << c.file << ": " << c.include << "\n" << r.out;
    } else {
      // Exactly 1, because a shell that cannot run the script returns 126 or 127, which must not
      // pass for a refusal.
      EXPECT_EQ(r.code, 1) << c.file << ": " << c.include;
      EXPECT_NE(r.out.find(c.file), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("wrong-way include"), std::string::npos) << r.out;
    }
    fs::remove_all(root);
  }
}

}  // namespace
