#pragma once

#include <optional>

#include "ui/history/chronology/history_day_interaction_state.h"

namespace orlune {

struct HistoryDayPresentation;
struct HistoryStretchDetail;
struct HistoryStreamInsight;

// The stretch whose insight card the gutter shows: the stretch of a detail
// opened from its insight card (while it is open or closing), else the one
// owning the pointer, else the focused one.
std::optional<HistoryStretchIdentity> historyGutterShownStretch(const HistoryDayInteractionState& state);

// The insight card the gutter shows below the day summary card: present only
// when the shown stretch has both its detail and its insight on the day.
struct HistoryGutterInsightCard {
  const HistoryStretchDetail* detail = nullptr;
  const HistoryStreamInsight* insight = nullptr;

  explicit operator bool() const { return detail != nullptr && insight != nullptr; }
};
HistoryGutterInsightCard historyGutterInsightCard(const HistoryDayPresentation& presentation,
                                                  const HistoryDayInteractionState& state);

}  // namespace orlune
