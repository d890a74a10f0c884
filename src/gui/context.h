#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace tarnwick::gui {

// A cheap, copyable handle for repaint requests from any thread. The run loop attaches a
// waker; a default-made handle, or one whose window has closed, does nothing.
class Context {
 public:
  using Clock = std::chrono::steady_clock;
  using Waker = std::function<void(Clock::time_point)>;

  Context() = default;

  // A handle whose requests call `wake` with the time the repaint is wanted.
  static Context with_waker(Waker wake) {
    Context c;
    c.shared_ = std::make_shared<Shared>();
    c.shared_->wake = std::move(wake);
    return c;
  }

  void request_repaint() const { request_repaint_at(Clock::now()); }
  void request_repaint_after(Clock::duration delay) const {
    request_repaint_at(Clock::now() + delay);
  }
  void request_repaint_at(Clock::time_point when) const {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    if (shared_->wake) shared_->wake(when);
  }

  // Called by the run loop when the window is gone; later requests do nothing.
  void detach() const {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->wake = nullptr;
  }

 private:
  struct Shared {
    std::mutex mutex;
    Waker wake;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace tarnwick::gui
