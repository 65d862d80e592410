#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "calendar/calendar_store.h"

namespace orlune {

// The change signals of a calendar folder that can change while the sync
// runs: forwards start and stop to the signals of the current folder, and
// when the folder changes, stops the old signals and starts the new ones
// with the same callbacks if the sync was listening. No signals (null)
// means nothing is watched. Any thread.
class ReplaceableChangeSignals final : public CalendarChangeSignals {
 public:
  explicit ReplaceableChangeSignals(std::shared_ptr<CalendarChangeSignals> current = nullptr);
  ~ReplaceableChangeSignals() override;

  void start(std::function<void()> onStoreChanged, std::function<void()> onTimeZoneChanged) override;
  void stop() override;
  void replace(std::shared_ptr<CalendarChangeSignals> next);

 private:
  std::mutex mutex_;
  std::shared_ptr<CalendarChangeSignals> current_;
  bool started_ = false;
  std::function<void()> onStoreChanged_;
  std::function<void()> onTimeZoneChanged_;
};

}  // namespace orlune
