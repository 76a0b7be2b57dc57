// Replays, through the fuzz targets' own entry points, every input the fuzzers once failed on
// (tests/fixtures/fuzz/<target>/) and the seeds they start from (fuzzing/seeds/<target>/), so a
// fault they found stays fixed in the ordinary build.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzzing/entry_points.h"

namespace fs = std::filesystem;

namespace {

// The test parameter is a target's name, and it does two jobs: it names the folders whose files
// are read, and in Run it picks the entry point that gets the bytes. An entry point answers with a
// string, and an empty one means the input was handled well. The suite is built from
// heist::fuzz::kTargets, so a target added there is tested here at once and needs a branch in Run
// and at least one seed file.
const fs::path kFixtures = fs::path(HEIST_TEST_FIXTURES) / "fuzz";
const fs::path kSeeds = fs::path(HEIST_TEST_FIXTURES) / ".." / ".." / "fuzzing" / "seeds";

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With ec given, a missing folder yields no entries instead of throwing, so a target without
  // kept failures gets an empty list.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzReplay : public testing::TestWithParam<std::string> {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  std::string Run(const std::string& input) {
    const std::string& target = GetParam();
    if (target == "save_string") return heist::fuzz::SaveString(input);
    if (target == "script") return heist::fuzz::Script(input);
    if (target == "services") return heist::fuzz::ServicesText(input);
    if (target == "prefs_file") return heist::fuzz::PrefsFile(input, scratch_);
    if (target == "level_file") return heist::fuzz::LevelFile(input);
    if (target == "settings_asset") return heist::fuzz::SettingsAsset(input);
    if (target == "remote_value") return heist::fuzz::RemoteValue(input);
    if (target == "geolocation") return heist::fuzz::Geolocation(input);
    // ADD_FAILURE does not return, so the test is already marked failed when the empty string
    // below reads as a pass.
    ADD_FAILURE() << "no entry point for target " << target;
    return "";
  }

  fs::path scratch_ = fs::path(testing::TempDir()) / ("heist-fuzz-replay-" + std::to_string(::getpid()));
};

TEST_P(FuzzReplay, EveryKeptInputAndSeedIsHandledSoundly) {
  std::vector<fs::path> inputs = FilesIn(kFixtures / GetParam());
  const std::vector<fs::path> seeds = FilesIn(kSeeds / GetParam());
  // A folder of fixtures may be empty or absent, but seeds must exist, or a misnamed folder would
  // pass with nothing run.
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << (kSeeds / GetParam());
  inputs.insert(inputs.end(), seeds.begin(), seeds.end());
  for (const fs::path& file : inputs) {
    std::string bytes;
    ASSERT_TRUE(heist::fuzz::detail::ReadBytes(file, bytes)) << file;
    EXPECT_EQ(Run(bytes), "") << "input " << file;
  }
}

// Inputs the fuzzers cannot reach within their length limit.
TEST_P(FuzzReplay, LongInputsAreHandledSoundly) {
  const std::string& target = GetParam();
  std::string nested(100000, '[');
  std::string deepSection = "{\"ironsource\":{\"x\":" + nested;
  std::vector<std::string> inputs;
  // The first two nests are cut off unclosed; the third closes all 100000 brackets and then the
  // two braces of deepSection.
  if (target == "services") inputs = {nested, deepSection, deepSection + std::string(100000, ']') + "}}"};
  if (target == "save_string") inputs = {"Player>" + std::string(20000, '|'), std::string(100000, '[')};
  if (target == "script") inputs = {std::string(100000, '\n') + "1 quit", "0 down " + std::string(5000, '9') + " 1"};
  // The first zero byte completes SQLite's 16-byte file header, so the input starts like a
  // database and then holds only zeros.
  if (target == "prefs_file") inputs = {std::string("SQLite format 3") + std::string(70000, '\0')};
  if (target == "level_file" || target == "settings_asset" || target == "geolocation")
    inputs = {"{\"name\":" + nested + std::string(100000, ']') + "}", "{\"name\": \"" + std::string(100000, 'n') + "\"}"};
  // 400 nines lie beyond a double's range, which ends near 1.8e308.
  if (target == "remote_value") inputs = {nested + std::string(100000, ']'), std::string(5000, '9'), "-" + std::string(400, '9')};
  for (const std::string& input : inputs) EXPECT_EQ(Run(input), "") << "input of " << input.size() << " bytes";
}

// GoogleTest accepts only letters, digits and underscores in these names, so target names must
// keep to them and be unique.
INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzReplay,
                         testing::ValuesIn(std::vector<std::string>(std::begin(heist::fuzz::kTargets),
                                                                    std::end(heist::fuzz::kTargets))),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
