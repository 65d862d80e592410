#include "platform/eds/eds_call_deadline.h"

#include <gio/gio.h>

namespace orlune {

EdsCallDeadline::EdsCallDeadline() : watcher_([this] { watch(); }) {}

EdsCallDeadline::~EdsCallDeadline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_one();
  watcher_.join();
  if (armed_ != nullptr) g_object_unref(armed_);
}

EdsCallDeadline::Scope EdsCallDeadline::arm(std::chrono::milliseconds timeout) {
  GCancellable* cancellable = g_cancellable_new();
  {
    std::lock_guard lock(mutex_);
    if (armed_ != nullptr) g_object_unref(armed_);
    armed_ = G_CANCELLABLE(g_object_ref(cancellable));
    deadline_ = std::chrono::steady_clock::now() + timeout;
  }
  changed_.notify_one();
  return Scope(*this, cancellable);
}

void EdsCallDeadline::disarm(GCancellable* cancellable) {
  std::lock_guard lock(mutex_);
  if (armed_ != cancellable) return;
  g_object_unref(armed_);
  armed_ = nullptr;
}

EdsCallDeadline::Scope::~Scope() {
  owner_.disarm(cancellable_);
  g_object_unref(cancellable_);
}

bool EdsCallDeadline::Scope::expired() const { return g_cancellable_is_cancelled(cancellable_); }

void EdsCallDeadline::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (armed_ == nullptr) {
      changed_.wait(lock);
      continue;
    }
    if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ != nullptr &&
        std::chrono::steady_clock::now() >= deadline_) {
      // Cancelling runs the cancellable's handlers on this thread, which
      // GLib allows; the call on the main thread then returns cancelled.
      g_cancellable_cancel(armed_);
      g_object_unref(armed_);
      armed_ = nullptr;
    }
  }
}

}  // namespace orlune
