#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orlune {

// Watches one thread's uses of a database (the user interface's, which must
// never wait on one): each use is reported with how long the thread waited
// for its turn and how long it then held it, on that thread, after the use.
// Set by the main-loop probe; costs an atomic load per use otherwise.
class ThreadTurnWatch {
 public:
  using Report = std::function<void(std::chrono::nanoseconds waited, std::chrono::nanoseconds held)>;

  // Watches `thread` from now on (an empty report ends the watch).
  void watch(std::thread::id thread, Report report) {
    std::lock_guard lock(mutex_);
    report_ = report ? std::make_shared<const Report>(std::move(report)) : nullptr;
    thread_.store(report_ ? thread : std::thread::id{});
  }

  // One use, timed from its construction (before the wait) to its end.
  class Use {
   public:
    explicit Use(const ThreadTurnWatch& watch) {
      if (watch.thread_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return;
      std::lock_guard lock(watch.mutex_);
      report_ = watch.report_;
      if (report_) began_ = std::chrono::steady_clock::now();
    }
    // The turn has come: the wait ends here.
    void started() {
      if (report_) started_ = std::chrono::steady_clock::now();
    }
    ~Use() {
      if (!report_) return;
      const auto ended = std::chrono::steady_clock::now();
      if (started_ == std::chrono::steady_clock::time_point{}) started_ = ended;
      try {
        (*report_)(started_ - began_, ended - started_);
      } catch (...) {
      }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    std::shared_ptr<const Report> report_;
    std::chrono::steady_clock::time_point began_;
    std::chrono::steady_clock::time_point started_;
  };

 private:
  std::atomic<std::thread::id> thread_{};
  mutable std::mutex mutex_;
  std::shared_ptr<const Report> report_;
};

}  // namespace orlune
