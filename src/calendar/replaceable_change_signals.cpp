#include "calendar/replaceable_change_signals.h"

#include <utility>

namespace orlune {

ReplaceableChangeSignals::ReplaceableChangeSignals(std::shared_ptr<CalendarChangeSignals> current)
    : current_(std::move(current)) {}

ReplaceableChangeSignals::~ReplaceableChangeSignals() { stop(); }

void ReplaceableChangeSignals::start(std::function<void()> onStoreChanged,
                                     std::function<void()> onTimeZoneChanged) {
  std::lock_guard lock(mutex_);
  onStoreChanged_ = std::move(onStoreChanged);
  onTimeZoneChanged_ = std::move(onTimeZoneChanged);
  started_ = true;
  if (current_) current_->start(onStoreChanged_, onTimeZoneChanged_);
}

void ReplaceableChangeSignals::stop() {
  std::lock_guard lock(mutex_);
  if (started_ && current_) current_->stop();
  started_ = false;
}

void ReplaceableChangeSignals::replace(std::shared_ptr<CalendarChangeSignals> next) {
  std::lock_guard lock(mutex_);
  if (next == current_) return;
  if (started_ && current_) current_->stop();
  current_ = std::move(next);
  if (started_ && current_) current_->start(onStoreChanged_, onTimeZoneChanged_);
}

}  // namespace orlune
