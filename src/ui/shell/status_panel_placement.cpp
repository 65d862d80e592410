#include "ui/shell/status_panel_placement.h"

#include <algorithm>

namespace orlune {

void StatusPanelPlacement::start(std::int64_t nowMs) {
  tracking_ = true;
  settleAt_ = nowMs + kSettleMs;
  deadline_ = nowMs + kDeadlineMs;
}

void StatusPanelPlacement::itemMoved(std::int64_t nowMs) {
  if (tracking_) settleAt_ = nowMs + kSettleMs;
}

std::int64_t StatusPanelPlacement::nextCheckMs() const {
  return tracking_ ? std::min(settleAt_, deadline_) : kNever;
}

StatusPanelPlacement::Action StatusPanelPlacement::check(std::int64_t nowMs, bool itemAnchorKnown) {
  if (!tracking_) return Action::wait;
  if (nowMs >= deadline_) {
    tracking_ = false;
    return itemAnchorKnown ? Action::showAtItem : Action::showAtFallback;
  }
  if (nowMs >= settleAt_) {
    if (itemAnchorKnown) {
      tracking_ = false;
      return Action::showAtItem;
    }
    settleAt_ = kNever;  // the deadline decides
  }
  return Action::wait;
}

}  // namespace orlune
