// The pool of threads: every task once, results as a serial loop gives them, nested calls,
// exceptions and empty batches, and no more threads than the pool's however deep the calls.
#include "core/thread_pool.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/fit.h"
#include "core/tests/synthetic.h"

namespace pumpfit {
namespace {

// A value whose rounding depends on every step of the sum, so that any difference in how a
// task runs would show.
double work(int i) {
  double sum = 0.0;
  for (int k = 1; k <= 2000 + i % 17; ++k) sum += std::sin(i * 0.001 + k) / k;
  return sum;
}

// The threads of this process, as the kernel lists them.
int threadCount() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(folder))
      if (entry->d_name[0] != '.') ++count;
    closedir(folder);
  }
  return count;
}

TEST(ThreadPool, SizedToTheCores) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(poolThreads(), cores - 1);
}

TEST(ThreadPool, EveryTaskOnceWithTheResultsOfASerialLoop) {
  for (int count : {1, 2, 7, 1000}) {
    std::vector<double> serial(count), pooled(count);
    for (int i = 0; i < count; ++i) serial[i] = work(i);
    std::vector<std::atomic<int>> calls(count);
    sideBySide(count, [&](int i) {
      ++calls[i];
      pooled[i] = work(i);
    });
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(calls[i].load(), 1) << i << " of " << count;
      EXPECT_EQ(pooled[i], serial[i]) << i << " of " << count;
    }
  }
}

TEST(ThreadPool, AnEmptyBatchCallsNothing) {
  int calls = 0;
  sideBySide(0, [&](int) { ++calls; });
  sideBySide(-3, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// Three levels of batches inside each other's tasks, as a fit across a range runs searches
// that run curves: every innermost task runs once, and the calls return (no deadlock).
TEST(ThreadPool, NestedCallsShareThePool) {
  constexpr int kOuter = 9, kMiddle = 7, kInner = 5;
  std::vector<double> out(kOuter * kMiddle * kInner, 0.0);
  std::atomic<int> calls{0};
  sideBySide(kOuter, [&](int a) {
    sideBySide(kMiddle, [&](int b) {
      sideBySide(kInner, [&](int c) {
        const int i = (a * kMiddle + b) * kInner + c;
        out[i] = work(i);
        ++calls;
      });
    });
  });
  EXPECT_EQ(calls.load(), kOuter * kMiddle * kInner);
  for (int i = 0; i < static_cast<int>(out.size()); ++i) EXPECT_EQ(out[i], work(i)) << i;
  EXPECT_LE(threadCount(), poolThreads() + 1) << "the pool's threads and the test's own";
}

// The first exception comes back to the caller after the other tasks have run, through nested
// calls too, and the pool goes on working.
TEST(ThreadPool, AnExceptionReachesTheCaller) {
  std::atomic<int> calls{0};
  EXPECT_THROW(sideBySide(50,
                          [&](int i) {
                            ++calls;
                            if (i == 3) throw std::runtime_error("task 3");
                          }),
               std::runtime_error);
  EXPECT_EQ(calls.load(), 50);
  try {
    sideBySide(4, [](int a) {
      sideBySide(4, [a](int b) {
        if (a == 2 && b == 1) throw std::invalid_argument("inner");
      });
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "inner");
  }
  std::vector<double> out(20);
  sideBySide(20, [&](int i) { out[i] = work(i); });
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], work(i));
}

// A whole fit, whose start and searches and curves all run side by side, starts no thread of
// its own: the process has the pool's threads and its first.
TEST(ThreadPool, AFitStartsNoThreadOfItsOwn) {
  pumpfit::Test test = synthetic::emptyTest();
  Well well = synthetic::emptyWell("obs", 20.0);
  for (int i = 1; i <= 40; ++i)
    well.points.push_back({10.0 * std::pow(1.25, i), 0.02 * std::log(1.0 + i), i, i});
  test.wells.push_back(well);
  FitOptions options;
  options.model = "neuman";
  FitResult result;
  std::string error;
  ASSERT_TRUE(fitTest(test, options, result, error)) << error;
  EXPECT_LE(threadCount(), poolThreads() + 1);
}

}  // namespace
}  // namespace pumpfit
