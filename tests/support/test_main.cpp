/*
 * Runs the linked GoogleTest tests with engine logging to stderr off.
 */
#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::Log::SetStderr(false);
  return RUN_ALL_TESTS();
}
