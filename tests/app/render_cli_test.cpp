// The command line of drawing: --size and --debug-draw, and a headless run that ends in a PNG.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include "app/cli.h"

using heist::app::ParseOptions;

namespace {
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

TEST(RenderCli, SizeAndDebugDrawOptions) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
    const char* error;  // prefix, or null when it parses
  };
  const Case cases[] = {
      {{"--size", "540x960"}, 540, 960, nullptr},
      {{"--size", "1920x1080", "--debug-draw"}, 1920, 1080, nullptr},
      {{"--size", "540"}, 0, 0, "--size wants WIDTHxHEIGHT"},
      {{"--size", "x960"}, 0, 0, "--size wants WIDTHxHEIGHT"},
      {{"--size", "10x10"}, 0, 0, "--size wants WIDTHxHEIGHT"},
      {{"--size", "540x960x2"}, 0, 0, "--size wants WIDTHxHEIGHT"},
      {{"--size", "-5x960"}, 0, 0, "--size wants WIDTHxHEIGHT"},
      {{"--size"}, 0, 0, "option --size needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = ParseOptions(c.args, error);
    if (c.error) {
      EXPECT_FALSE(o) << c.args[0];
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      continue;
    }
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, c.width);
    EXPECT_EQ(o->height, c.height);
    EXPECT_EQ(o->debugDraw, c.args.size() > 2);
  }
}

TEST(RenderCli, HeadlessRunWritesAScreenshotOfTheAskedSize) {
  const auto dir = std::filesystem::temp_directory_path() / ("heist-shot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto shot = dir / "last.png";
  // The program draws offscreen: its leak check at exit is left out, as in picture_leak_check.h.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" '" + std::string(HEIST_BINARY) +
                              "' --headless --frames 3 --size 90x160 --data-dir '" +
                              dir.string() + "' --screenshot '" + shot.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 0);
  ASSERT_NE(pixels, nullptr);
  stbi_image_free(pixels);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
  EXPECT_EQ(channels, 3) << "screenshots are opaque";

  // A screenshot that cannot be written fails the run.
  const std::string bad = "'" + std::string(HEIST_BINARY) + "' --headless --frames 1 --size 90x160 --data-dir '" +
                          dir.string() + "' --screenshot '" + (dir / "missing" / "x.png").string() +
                          "' >/dev/null 2>&1";
  const int badStatus = std::system(bad.c_str());
  ASSERT_TRUE(WIFEXITED(badStatus));
  EXPECT_EQ(WEXITSTATUS(badStatus), 1);
  std::filesystem::remove_all(dir);
}

// The glyph atlas is baked once and then read from the cache folder: a run that bakes and a run
// that reads draw the same picture, a cache file that is not whole is baked over, and the atlas
// the build leaves beside the program serves a first launch.
TEST(RenderCli, TheCachedGlyphAtlasDrawsWhatABakeDraws) {
  const auto dir = std::filesystem::temp_directory_path() / ("heist-atlas-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "cache");
  auto shoot = [&](const std::string& name, std::string env = "") {
    const auto shot = dir / name;
    if (env.empty()) env = "HEIST_CACHE_DIR='" + (dir / "cache").string() + "'";
    const std::string command = "env " + env + " '" + std::string(HEIST_BINARY) +
                                "' --headless --seconds 2 --size 270x480 --data-dir '" + (dir / name).string() +
                                ".data' --screenshot '" + shot.string() + "'";
    const auto log = dir / (name + ".log");
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    // The run's own words say why it failed; under a sanitizer that is its report.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadWhole(log);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    std::vector<unsigned char> out;
    if (pixels) out.assign(pixels, pixels + static_cast<ptrdiff_t>(w) * h * 3);
    stbi_image_free(pixels);
    return out;
  };
  auto cacheFiles = [&] {
    std::vector<std::filesystem::path> files;
    // The content's check mark shares the folder; everything else in it is the atlas's.
    for (const auto& e : std::filesystem::directory_iterator(dir / "cache"))
      if (e.path().filename().string().rfind("content-checked-", 0) != 0) files.push_back(e.path());
    return files;
  };

  const std::vector<unsigned char> baked = shoot("baked.png");
  ASSERT_FALSE(baked.empty());
  const auto files = cacheFiles();
  ASSERT_EQ(files.size(), 1u) << "one atlas file, no temporary left";
  const auto size = std::filesystem::file_size(files[0]);
  const auto written = std::filesystem::last_write_time(files[0]);
  EXPECT_EQ(shoot("cached.png"), baked);
  EXPECT_EQ(std::filesystem::last_write_time(files[0]), written) << "read, not baked again";

  std::filesystem::resize_file(files[0], size / 2);
  EXPECT_EQ(shoot("torn.png"), baked);
  EXPECT_EQ(std::filesystem::file_size(files[0]), size) << "the torn file is baked over";

  // A first launch, nothing in the user's cache: the atlas the build baked beside the program is
  // read (so nothing is baked and written), and it draws what a bake draws.
  const auto xdg = dir / "xdg";
  std::filesystem::create_directories(xdg);
  EXPECT_EQ(shoot("first.png", "-u HEIST_CACHE_DIR XDG_CACHE_HOME='" + xdg.string() + "'"), baked);
  EXPECT_FALSE(std::filesystem::exists(xdg / "heist")) << "baked at start instead of reading the build's atlas";
  std::filesystem::remove_all(dir);
}
