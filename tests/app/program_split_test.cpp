// The headless program and its partner with GL: a headless run opens none of the window's, GL's,
// sound's or network's libraries, and a run that needs GL says so when heist-gl is missing.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running at the same time out of each other's folders, and
// removing first clears what an earlier run with the same id left behind.
fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(ProgramSplit, AHeadlessRunOpensNoWindowGlSoundOrNetworkLibrary) {
  const fs::path dir = TempDir("heist-libs");
  // The loader names every library it opens, dlopen'd ones included.
  const auto r = heist::test::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files '" +
                                         std::string(HEIST_BINARY) + "' --headless --autoplay --frames 120 --data-dir '" +
                                         dir.string() + "' 2>&1");
  // The trace can be very long, so a failure prints only its first 2000 characters.
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 2000);
  // The checks below look for names that must be absent and would pass on an empty trace. libc is
  // opened by a dynamically linked run, so finding it proves the trace was captured.
  ASSERT_NE(r.out.find("file=libc.so"), std::string::npos) << "the loader's trace is missing";
  // Matching only the start of the file name covers any version suffix, and libGL also catches
  // libraries whose names merely begin that way.
  for (const char* lib : {"libSDL2", "libGL", "libEGL", "libasound", "libpulse", "libX11", "libwayland", "libcurl"})
    EXPECT_EQ(r.out.find(std::string("file=") + lib), std::string::npos) << lib << " was opened";
  fs::remove_all(dir);
}

TEST(ProgramSplit, WithoutHeistGlBesideItPicturesFailAndHeadlessRunsStillPlay) {
  const fs::path dir = TempDir("heist-alone");
  const fs::path alone = dir / "heist";
  // Copying the program by itself into a fresh folder is what takes its partner away; the build
  // folder is left as it is.
  fs::copy_file(HEIST_BINARY, alone);
  const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY '" + alone.string() + "' --data-dir '" +
                          (dir / "data").string() + "' ";
  const auto shot = heist::test::RunCommand(run + "--headless --frames 1 --screenshot '" + (dir / "x.png").string() +
                                            "' 2>&1");
  // Three things must hold together: the run fails with code 1, its output names heist-gl, and no
  // picture file appears.
  EXPECT_EQ(shot.code, 1);
  EXPECT_NE(shot.out.find("heist-gl"), std::string::npos) << shot.out;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  const auto gallery = heist::test::RunCommand("'" + alone.string() + "' gallery --out '" + (dir / "g").string() +
                                               "' 2>&1");
  EXPECT_EQ(gallery.code, 1);
  EXPECT_NE(gallery.out.find("heist-gl"), std::string::npos) << gallery.out;
  // The same lone copy with the same data folder, only without a picture to draw, must succeed, so
  // the failures above come from the drawing and not from the copy.
  const auto headless = heist::test::RunCommand(run + "--headless --frames 30 2>&1");
  EXPECT_EQ(headless.code, 0) << headless.out;
  fs::remove_all(dir);
}

}  // namespace
