#include "core/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pumpfit {
namespace {

// One call of sideBySide: its tasks are handed out one index at a time to whoever asks.
struct Batch {
  const std::function<void(int)>* task = nullptr;
  int count = 0;
  int next = 0;  // the first index not yet handed out
  int done = 0;  // calls that have returned (or thrown)
  std::exception_ptr error;
};

// A thread that waits for its own batch runs other batches' tasks, and those may wait in turn;
// beyond this depth it only waits, so that the stack stays bounded. Waiting without taking
// work is always safe: every task of its batch has been handed to a thread that is running it.
constexpr int kDeepestNesting = 8;
thread_local int nesting = 0;

class Pool {
 public:
  Pool() : size_(std::max(1u, std::thread::hardware_concurrency()) - 1) {}

  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  int size() const { return static_cast<int>(size_); }

  void run(int count, const std::function<void(int)>& task) {
    auto batch = std::make_shared<Batch>();
    batch->task = &task;
    batch->count = count;
    std::unique_lock lock(mutex_);
    if (count > 1 && size_ > 0) {
      startThreads();
      queue_.push_back(batch);
      changed_.notify_all();
    }
    // The caller takes its own tasks first, then helps with others' until its last returns.
    while (batch->next < count) runOne(batch, lock);
    while (batch->done < count) {
      if (!queue_.empty() && nesting < kDeepestNesting)
        runOne(queue_.front(), lock);
      else
        changed_.wait(lock);
    }
    if (batch->error) std::rethrow_exception(batch->error);
  }

 private:
  // Hands out the next index of the batch and runs it with the lock released. Called with the
  // lock held and an index left.
  void runOne(std::shared_ptr<Batch> batch, std::unique_lock<std::mutex>& lock) {
    const int index = batch->next++;
    if (batch->next == batch->count) {
      auto at = std::find(queue_.begin(), queue_.end(), batch);
      if (at != queue_.end()) queue_.erase(at);
    }
    lock.unlock();
    std::exception_ptr error;
    ++nesting;
    try {
      (*batch->task)(index);
    } catch (...) {
      error = std::current_exception();
    }
    --nesting;
    lock.lock();
    if (error && !batch->error) batch->error = error;
    if (++batch->done == batch->count) changed_.notify_all();
  }

  void work() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      runOne(queue_.front(), lock);
    }
  }

  // Called with the lock held.
  void startThreads() {
    if (!threads_.empty()) return;
    for (unsigned k = 0; k < size_; ++k) threads_.emplace_back([this] { work(); });
  }

  const unsigned size_;
  std::mutex mutex_;
  std::condition_variable changed_;           // work queued, a batch finished, or the pool stopping
  std::deque<std::shared_ptr<Batch>> queue_;  // batches with indices not yet handed out
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

Pool& pool() {
  static Pool instance;
  return instance;
}

}  // namespace

void sideBySide(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  pool().run(count, task);
}

int poolThreads() {
  return pool().size();
}

}  // namespace pumpfit
