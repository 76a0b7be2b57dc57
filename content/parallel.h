#pragma once
// Independent pieces of work spread over the cores: the level files read and checked at start-up.
#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace heist::content {

/// Calls work(i) for every i in [0, count) on up to eight threads, the caller's among them, and
/// returns when all are done. `work` must touch nothing shared but what is indexed by i. In the
/// browser everything runs on the caller's thread (the page's threads are kept for the game).
template <class Work>
void ForEachInParallel(size_t count, const Work& work) {
#ifdef __EMSCRIPTEN__
  const size_t threads = 1;
#else
  const size_t threads = std::min<size_t>({count, std::max(1u, std::thread::hardware_concurrency()), 8});
#endif
  // Interleaved, so that large and small items share out evenly.
  auto run = [&](size_t first, size_t step) {
    for (size_t i = first; i < count; i += step) work(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(run, t, threads);
  run(0, std::max<size_t>(1, threads));
  for (std::thread& t : helpers) t.join();
}

}  // namespace heist::content
