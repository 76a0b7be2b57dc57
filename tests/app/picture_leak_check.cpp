#include "picture_leak_check.h"

namespace {
bool g_skip = false;
}  // namespace

namespace heist::testing {
void SkipLeakCheckAtExit() { g_skip = true; }
}  // namespace heist::testing

// Asked by the leak sanitizer at exit; a plain build never calls it.
extern "C" int __lsan_is_turned_off() { return g_skip ? 1 : 0; }
