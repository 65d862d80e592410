#pragma once

#include <cstdint>
#include <limits>

namespace orlune {

// Opening the panel without a click (after onboarding, or from the menu
// with no click to hang from): it waits until the tray item has stayed put
// for 0.3 s, at most 3 s from the start. Times are milliseconds of one
// steady clock; the caller checks again at `nextCheckMs`.
class StatusPanelPlacement {
 public:
  static constexpr std::int64_t kSettleMs = 300;
  static constexpr std::int64_t kDeadlineMs = 3000;

  enum class Action {
    wait,            // nothing yet (or nothing to do)
    showAtItem,      // show at the item's own anchor; tracking ended
    showAtFallback,  // the deadline passed without an item anchor; tracking ended
  };

  // Starts tracking (a running one starts over).
  void start(std::int64_t nowMs);
  void cancel() { tracking_ = false; }
  bool tracking() const { return tracking_; }
  // The item moved: the settle step waits 0.3 s from now.
  void itemMoved(std::int64_t nowMs);
  std::int64_t nextCheckMs() const;
  // What to do now, given whether the item's own anchor can be computed.
  Action check(std::int64_t nowMs, bool itemAnchorKnown);

 private:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  bool tracking_ = false;
  std::int64_t settleAt_ = kNever;
  std::int64_t deadline_ = kNever;
};

}  // namespace orlune
