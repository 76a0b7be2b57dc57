// The queue between the game's mixer and the sound device.
#include <vector>

#include <gtest/gtest.h>

#include "app/desktop/sdl_audio.h"

using heist::desktop::SampleQueue;

TEST(DesktopAudio, QueueKeepsTheNewestSamplesAndPadsWithSilence) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> pushes;
    size_t pull;
    std::vector<float> expected;
    // How many samples Pull should report as coming from the queue, without the silence that fills
    // the rest.
    size_t real;
  };
  const Case cases[] = {
      {"in order", {{1, 2}, {3}}, 3, {1, 2, 3}, 3},
      {"a short queue ends in silence", {{1, 2}}, 4, {1, 2, 0, 0}, 2},
      {"an empty queue is silence", {}, 2, {0, 0}, 0},
      {"when full the oldest go", {{1, 2, 3}, {4, 5}}, 4, {2, 3, 4, 5}, 4},
      {"one push larger than the queue", {{1, 2, 3, 4, 5, 6}}, 4, {3, 4, 5, 6}, 4},
  };
  for (const Case& c : cases) {
    SampleQueue queue(4);
    for (const auto& p : c.pushes) queue.Push(p.data(), p.size());
    // Prefilled with -1, a value no case expects, so a slot that Pull left untouched would not
    // pass for silence.
    std::vector<float> out(c.pull, -1.0f);
    EXPECT_EQ(queue.Pull(out.data(), out.size()), c.real) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
    // Each case pulls at least as much as the queue holds, so nothing may remain.
    EXPECT_EQ(queue.size(), 0u) << c.name;
  }
}

TEST(DesktopAudio, QueueWrapsAroundAcrossPullsAndPushes) {
  SampleQueue queue(3);
  const float a[] = {1, 2};
  queue.Push(a, 2);
  float out[3];
  // Taking one of the two samples leaves one in a queue of three, so the next push of two fills it
  // exactly and drops nothing.
  EXPECT_EQ(queue.Pull(out, 1), 1u);
  EXPECT_EQ(out[0], 1);
  const float b[] = {3, 4};
  queue.Push(b, 2);  // 2 3 4, past the end of the buffer
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.Pull(out, 3), 3u);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{2, 3, 4}));
}
