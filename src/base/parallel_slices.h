#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <future>
#include <vector>

namespace orlune {

// Runs work(first, last) over small consecutive chunks of [0, count) on the
// calling thread and at most maxThreads - 1 helper threads; every thread
// takes the next chunk when it is done with one, so a few costly items do
// not hold up the others. Each thread serves at least leastPerThread items
// (only the caller works when count is small). Items must be independent:
// work may run chunks in any order and at once. Returns when every chunk is
// done; the first exception thrown is rethrown after all threads finished,
// and no chunk starts after it was thrown.
template <class Work>
void forEachSlice(std::size_t count, std::size_t maxThreads, std::size_t leastPerThread, Work&& work) {
  if (count == 0) return;
  const std::size_t threads = std::clamp<std::size_t>(count / std::max<std::size_t>(1, leastPerThread), 1,
                                                      std::max<std::size_t>(1, maxThreads));
  const std::size_t chunk = std::clamp<std::size_t>(count / (threads * 16), 1, 256);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto serve = [&] {
    while (!failed.load(std::memory_order_relaxed)) {
      const std::size_t first = next.fetch_add(chunk, std::memory_order_relaxed);
      if (first >= count) return;
      try {
        work(first, std::min(count, first + chunk));
      } catch (...) {
        failed = true;
        throw;
      }
    }
  };
  std::vector<std::future<void>> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) helpers.push_back(std::async(std::launch::async, serve));
  std::exception_ptr failure;
  try {
    serve();
  } catch (...) {
    failure = std::current_exception();
  }
  for (auto& helper : helpers) {
    try {
      helper.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace orlune
