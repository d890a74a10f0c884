#pragma once
// Counts the repaint requests of a worker and notes, for each, whether the cache's lock was held.
#include <condition_variable>
#include <future>
#include <mutex>

#include "gui/context.h"
#include "lookup/lookup_cache.h"

namespace tarnwick::test {

class RepaintProbe {
 public:
  explicit RepaintProbe(LookupCache& cache) : cache_(cache) {}

  gui::Context context() {
    return gui::Context::with_waker([this](gui::Context::Clock::time_point) { record(); });
  }

  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  int under_lock() {
    std::lock_guard lock(mutex_);
    return under_lock_;
  }
  // Blocks until at least `n` repaints were asked for.
  void wait_for(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= n; });
  }

 private:
  void record() {
    // Another thread tries the lock: the requesting thread may be the one holding it.
    bool held = std::async(std::launch::async, [this] {
                  if (!cache_.mutex.try_lock()) return true;
                  cache_.mutex.unlock();
                  return false;
                }).get();
    std::lock_guard lock(mutex_);
    ++count_;
    under_lock_ += held;
    changed_.notify_all();
  }

  LookupCache& cache_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
  int under_lock_ = 0;
};

}  // namespace tarnwick::test
