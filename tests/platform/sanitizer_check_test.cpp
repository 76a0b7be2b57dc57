// Proves that a sanitizer tree (HEIST_SANITIZE, the asan and tsan presets) really runs with its
// sanitizers: a clean run of such a tree means nothing if they were never compiled in. Each check
// makes a child process commit the fault that sanitizer exists to catch and expects its report.
// Ordinary builds compile none of this.
#if defined(HEIST_SANITIZE)

#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr bool kAddress =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

constexpr bool kThread =
#if defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// HEIST_SANITIZE is the list given to -fsanitize=, e.g. "address,undefined".
bool Requested(std::string_view name) {
  const std::string list = std::string(",") + HEIST_SANITIZE + ",";
  return list.find("," + std::string(name) + ",") != std::string::npos;
}

// The faults, out of line and through volatile, so that the compiler cannot prove them away.
__attribute__((noinline)) int ReadPastTheEnd(volatile int index) {
  int* block = new int[4]{1, 2, 3, 4};
  const int value = block[index];
  delete[] block;
  return value;
}

__attribute__((noinline)) int OverflowSigned(volatile int value) { return value + 1; }

__attribute__((noinline)) void Race() {
  static int shared = 0;  // NOLINT: the race is the point
  std::thread other([] { ++shared; });
  ++shared;
  other.join();
}

class Sanitizers : public testing::Test {
 protected:
  // Children are new processes of this program: the thread sanitizer cannot follow a plain fork
  // of a process that has threads, and each child must read the sanitizer options set for it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Sanitizers, TheRequestedOnesAreCompiledIn) {
  EXPECT_EQ(kAddress, Requested("address")) << "HEIST_SANITIZE=" << HEIST_SANITIZE;
  EXPECT_EQ(kThread, Requested("thread")) << "HEIST_SANITIZE=" << HEIST_SANITIZE;
}

TEST_F(Sanitizers, AddressReportsAHeapOverflow) {
  if (!Requested("address")) GTEST_SKIP() << "not an address-sanitizer tree";
  EXPECT_DEATH(ReadPastTheEnd(4), "AddressSanitizer: heap-buffer-overflow");
}

TEST_F(Sanitizers, UndefinedReportsASignedOverflow) {
  if (!Requested("undefined")) GTEST_SKIP() << "not an undefined-behaviour-sanitizer tree";
  EXPECT_DEATH(OverflowSigned(2147483647), "runtime error: signed integer overflow");
}

TEST_F(Sanitizers, ThreadReportsADataRace) {
  if (!Requested("thread")) GTEST_SKIP() << "not a thread-sanitizer tree";
  // The child must stop at its first report rather than finish with a zero status.
  ::setenv("TSAN_OPTIONS", "halt_on_error=1:report_signal_unsafe=0", 1);
  EXPECT_DEATH(Race(), "ThreadSanitizer: data race");
}

}  // namespace

#endif  // HEIST_SANITIZE
