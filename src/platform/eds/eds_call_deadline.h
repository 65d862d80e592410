#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// GLib's own name for a cancellable, so that this header needs none of it.
typedef struct _GCancellable GCancellable;

namespace orlune {

// Deadlines for the blocking calls the bridge makes to the calendar
// service: each call gets a cancellable that a thread of this object
// cancels once the call's time is up, so no call waits longer than its
// deadline however the service behaves. One call at a time.
class EdsCallDeadline {
 public:
  EdsCallDeadline();
  ~EdsCallDeadline();
  EdsCallDeadline(const EdsCallDeadline&) = delete;
  EdsCallDeadline& operator=(const EdsCallDeadline&) = delete;

  // The cancellable of one call, cancelled when `timeout` has passed;
  // disarmed when the scope ends.
  class Scope {
   public:
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    GCancellable* cancellable() const { return cancellable_; }
    // Whether the deadline passed (the call then failed as cancelled).
    bool expired() const;

   private:
    friend class EdsCallDeadline;
    Scope(EdsCallDeadline& owner, GCancellable* cancellable) : owner_(owner), cancellable_(cancellable) {}
    EdsCallDeadline& owner_;
    GCancellable* cancellable_;
  };

  Scope arm(std::chrono::milliseconds timeout);

 private:
  void watch();
  void disarm(GCancellable* cancellable);

  std::mutex mutex_;
  std::condition_variable changed_;
  GCancellable* armed_ = nullptr;  // a reference of its own while armed
  std::chrono::steady_clock::time_point deadline_{};
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace orlune
