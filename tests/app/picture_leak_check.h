#pragma once
// In a test process that drew pictures offscreen the sanitizer's leak check at exit is skipped:
// there its tracer has crashed now and then on a loaded machine ("Tracer caught signal 11",
// "LeakSanitizer has encountered a fatal error") after every assertion had passed, failing the
// test. Heap errors are still caught as they happen, and every other test process is leak-checked.
namespace heist::testing {
void SkipLeakCheckAtExit();
}  // namespace heist::testing
