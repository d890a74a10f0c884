#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "gui/geometry.h"

namespace tarnwick::gui {

struct FontDefinitions;
struct Style;

// Frees texture memory. Called from whichever thread drops the last handle; the toolkit
// queues the id and frees it on the UI thread.
class TextureReleaser {
 public:
  virtual ~TextureReleaser() = default;
  virtual void release(std::uint64_t id) = 0;
};

// A texture in the drawing context. Copies share it; it is freed with its last handle.
// An empty handle stands for no texture.
class TextureHandle {
 public:
  TextureHandle() = default;
  TextureHandle(std::uint64_t id, int width, int height, std::weak_ptr<TextureReleaser> releaser)
      : slot_(std::make_shared<const Slot>(id, width, height, std::move(releaser))) {}

  explicit operator bool() const { return slot_ != nullptr; }
  std::uint64_t id() const { return slot_ ? slot_->id : 0; }
  // In pixels.
  Vec2 size() const {
    return slot_ ? Vec2{static_cast<float>(slot_->width), static_cast<float>(slot_->height)}
                 : Vec2{};
  }

 private:
  struct Slot {
    Slot(std::uint64_t i, int w, int h, std::weak_ptr<TextureReleaser> r)
        : id(i), width(w), height(h), releaser(std::move(r)) {}
    ~Slot() {
      if (auto r = releaser.lock()) r->release(id);
    }
    std::uint64_t id;
    int width;
    int height;
    std::weak_ptr<TextureReleaser> releaser;
  };
  std::shared_ptr<const Slot> slot_;
};

// What a window (or the headless harness) provides behind a Context.
class ContextServices {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~ContextServices() = default;
  // Any thread.
  virtual void wake(Clock::time_point when) = 0;
  virtual void copy_text(std::string text) = 0;
  virtual void open_url(std::string url) = 0;
  // UI thread only.
  virtual TextureHandle load_texture(std::string_view name, int width, int height,
                                     std::span<const std::uint8_t> rgba) = 0;
  virtual void set_fonts(const FontDefinitions& fonts) = 0;
  virtual void set_style(const Style& style) = 0;
  virtual const Style& style() const = 0;
};

// A cheap, copyable handle to the window's drawing context. Repaint requests, clipboard
// copies and opening web addresses work from any thread; a default-made handle, or one whose
// window has closed, does nothing.
class Context {
 public:
  using Clock = std::chrono::steady_clock;
  using Waker = std::function<void(Clock::time_point)>;

  Context() = default;

  // A handle whose repaint requests call `wake` with the time the repaint is wanted.
  static Context with_waker(Waker wake) {
    Context c;
    c.shared_ = std::make_shared<Shared>();
    c.shared_->wake = std::move(wake);
    return c;
  }
  // A handle served by a window or by the headless harness.
  static Context with_services(ContextServices* services) {
    Context c;
    c.shared_ = std::make_shared<Shared>();
    c.shared_->services = services;
    return c;
  }

  void request_repaint() const { request_repaint_at(Clock::now()); }
  void request_repaint_after(Clock::duration delay) const {
    request_repaint_at(Clock::now() + delay);
  }
  void request_repaint_at(Clock::time_point when) const {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    if (shared_->services) shared_->services->wake(when);
    if (shared_->wake) shared_->wake(when);
  }

  // The text reaches the system clipboard at the end of the frame.
  void copy_text(std::string text) const {
    call_services([&](ContextServices& s) { s.copy_text(std::move(text)); });
  }
  // Opens the address in the desktop's web browser (at the end of the frame).
  void open_url(std::string url) const {
    call_services([&](ContextServices& s) { s.open_url(std::move(url)); });
  }

  // UI thread only. RGBA pixels, 8 bits per channel, rows top-down, straight alpha; linear
  // filtering, clamped edges, no mipmaps. An empty handle when there is no drawing context
  // or the image is empty.
  TextureHandle load_texture(std::string_view name, int width, int height,
                             std::span<const std::uint8_t> rgba) const {
    TextureHandle t;
    call_services([&](ContextServices& s) { t = s.load_texture(name, width, height, rgba); });
    return t;
  }
  // UI thread only: replace the font set.
  void set_fonts(const FontDefinitions& fonts) const {
    call_services([&](ContextServices& s) { s.set_fonts(fonts); });
  }
  // UI thread only: the style.
  void set_style(const Style& style) const {
    call_services([&](ContextServices& s) { s.set_style(style); });
  }
  // UI thread only: change the current style in place.
  void change_style(const std::function<void(Style&)>& change) const;

  // Called by the run loop when the window is gone; later requests do nothing.
  void detach() const {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->wake = nullptr;
    shared_->services = nullptr;
  }
  bool attached() const {
    if (!shared_) return false;
    std::lock_guard lock(shared_->mutex);
    return shared_->services != nullptr || shared_->wake != nullptr;
  }

 private:
  struct Shared {
    std::mutex mutex;
    Waker wake;
    ContextServices* services = nullptr;
  };
  template <typename F>
  void call_services(F&& f) const {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    if (shared_->services) f(*shared_->services);
  }
  std::shared_ptr<Shared> shared_;
};

}  // namespace tarnwick::gui
