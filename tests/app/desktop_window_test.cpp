// The window front end under a virtual X server: it opens, plays a few frames, saves its last
// frame and exits cleanly.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include "app/desktop/desktop.h"

namespace {

bool Have(const char* program) {
  const std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

std::filesystem::path FreshDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("heist-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(DesktopWindow, OpensRunsFramesAndExits) {
  if (!Have("xvfb-run") || !Have("Xvfb") || !Have("xauth")) GTEST_SKIP() << "xvfb-run, Xvfb or xauth is not installed";
  const auto dir = FreshDir("window");
  const auto shot = dir / "window.png";
  // A dummy sound driver, so the audio path runs on machines without a sound card too.
  const std::string command = "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' '" +
                              std::string(HEIST_BINARY) + "' --frames 30 --size 270x480 --data-dir '" + dir.string() +
                              "' --screenshot '" + shot.string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadAll(dir / "out.txt");

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "the window's last frame was saved";
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  // Nothing in the boot scene yet but the clear colour: the frame is drawn, not left black.
  long sum = 0;
  for (int i = 0; i < w * h * 3; ++i) sum += pixels[i];
  stbi_image_free(pixels);
  EXPECT_GT(sum, static_cast<long>(w) * h * 3 * 20);
  std::filesystem::remove_all(dir);
}

TEST(DesktopWindow, WithoutADisplayFallsBackToHeadless) {
  const auto dir = FreshDir("nodisplay");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(HEIST_BINARY) +
                              "' --frames 2 --data-dir '" + dir.string() + "' >'" + (dir / "out.txt").string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string out = ReadAll(dir / "out.txt");
  EXPECT_NE(out.find("no window (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless"), std::string::npos)
      << out;
  std::filesystem::remove_all(dir);
}

// Links reach the desktop's opener as one argument, as they are: no shell reads them, so nothing
// in an address runs. A stand-in opener on the PATH records what it is given.
TEST(DesktopWindow, LinksGoToTheSystemOpenerAsOneArgumentAndNothingElse) {
  const auto dir = FreshDir("opener");
  const auto record = dir / "opened.txt";
  {
    std::FILE* script = std::fopen((dir / "xdg-open").c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fprintf(script, "#!/bin/sh\nprintf '%%s|%%s\\n' \"$#\" \"$1\" > '%s.part' && mv '%s.part' '%s'\n",
                 record.c_str(), record.c_str(), record.c_str());
    std::fclose(script);
  }
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms(0700));
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  EXPECT_FALSE(heist::desktop::OpenWithSystem("file:///etc/passwd"));
  EXPECT_FALSE(heist::desktop::OpenWithSystem("--help"));
  const std::string url = "https://example.com/?q=$(touch%20" + (dir / "ran").string() + ")&a=`id`;b";
  ASSERT_TRUE(heist::desktop::OpenWithSystem(url));
  // The opener runs in a child of its own: wait for its record, bounded by time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(ReadAll(record), "1|" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
  std::filesystem::remove_all(dir);
}
