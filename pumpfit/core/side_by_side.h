// Independent tasks run side by side on a few threads: the curves of a Jacobian, the trials of
// a start, the fits across a parameter's range. Each task writes only its own results.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace pumpfit {

// At most this many threads per call: the machine is shared, and the tasks (a few milliseconds
// each) gain little beyond.
constexpr unsigned kMaxThreads = 8;

// Calls task(i) for i = 0 .. count - 1, on the calling thread and up to kMaxThreads - 1 more.
template <typename Task>
void sideBySide(int count, Task task) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) task(i);
  };
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const int extra = std::min({count - 1, static_cast<int>(std::min(kMaxThreads, hardware)) - 1});
  std::vector<std::thread> workers;
  for (int k = 0; k < extra; ++k) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
}

}  // namespace pumpfit
