#include "ui/history/day/views/history_dismissal_timer.h"

#include <QTimer>
#include <algorithm>
#include <memory>

namespace orlune {

namespace {

class TimerDismissalTask final : public HistoryDismissalTask {
 public:
  TimerDismissalTask(std::function<std::int64_t()> clock, std::int64_t delayMs, std::function<void()> action)
      : clock_(std::move(clock)),
        deadline_(clock_() + delayMs),
        action_(std::move(action)),
        timer_(new QTimer) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] { fire(); });
    timer_->start(static_cast<int>(delayMs));
  }

  // The action may release the task from inside the timer's signal: the
  // timer goes once the signal has returned.
  ~TimerDismissalTask() override {
    timer_->stop();
    QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    timer_->deleteLater();
  }
  TimerDismissalTask(const TimerDismissalTask&) = delete;
  TimerDismissalTask& operator=(const TimerDismissalTask&) = delete;

  void cancel() override {
    cancelled_ = true;
    timer_->stop();
  }

 private:
  void fire() {
    if (cancelled_) return;
    const std::int64_t remaining = deadline_ - clock_();
    if (remaining > 0) {
      timer_->start(static_cast<int>(std::min<std::int64_t>(remaining, 60'000)));
      return;
    }
    // The action may release this task: run a copy, and touch nothing after.
    const std::function<void()> action = action_;
    action();
  }

  std::function<std::int64_t()> clock_;
  std::int64_t deadline_;
  std::function<void()> action_;
  QTimer* timer_;
  bool cancelled_ = false;
};

}  // namespace

HistoryDismissalScheduler historyTimerDismissalScheduler(std::function<std::int64_t()> monotonicMs,
                                                         std::int64_t delayMs) {
  return [monotonicMs = std::move(monotonicMs), delayMs](const HistoryCompanionDismissal&,
                                                         std::function<void()> action) {
    return std::unique_ptr<HistoryDismissalTask>(
        std::make_unique<TimerDismissalTask>(monotonicMs, delayMs, std::move(action)));
  };
}

}  // namespace orlune
