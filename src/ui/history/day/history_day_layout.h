#pragma once

#include <optional>

#include "ui/history/day/history_day_identities.h"

namespace orlune {

struct HistoryDayPresentation;

// Measures of the day page's frame, in pixels.
namespace history_day_layout {
inline constexpr double kGutterExpandedWidth = 200;
inline constexpr double kGutterCollapsedWidth = 32;
inline constexpr double kChronologySidePadding = 20;
inline constexpr double kGutterControlBottomPadding = 14;
inline constexpr double kBottomSpacer = 20;
inline constexpr double kEmptyDayCardMinimumHeight = 240;
inline constexpr double kEmptyDayCardCornerRadius = 17;
inline constexpr double kEmptyDayCardSpacing = 8;
}  // namespace history_day_layout

// The gutter column: 32 wide when collapsed, 200 when expanded.
double historyDayGutterWidth(bool gutterCollapsed);
// The chronology column: what the gutter leaves of the width, never below 0.
double historyDayChronologyColumnWidth(double availableWidth, bool gutterCollapsed);
// The width the chronology draws in: the column less its side paddings, never
// below 0.
double historyDayChronologyWidth(double columnWidth);

// Whether a detail can be shown: the day's when it has blocks, a stretch's
// when the presentation still has that stretch.
bool historyDayDetailExists(const HistoryDayPresentation& presentation,
                            const HistoryDayDetailIdentity& detail);

// What the page does with its keyboard focus when what it shows changes.
struct HistoryDayFocusUpdate {
  std::optional<HistoryDayFocus> focus;  // the focus to hold afterwards
  bool clearsAccessibilityHeading = false;
  bool operator==(const HistoryDayFocusUpdate&) const = default;
};

// Keeps the focus valid across a new snapshot. `restored` is what the
// interaction state offers for the new snapshot. A focus on a stretch that is
// gone, on a detail that no longer exists or on the day when the day has no
// activity is invalid. On another day the heading is cleared and the focus
// moves to `restored` (a focus on the day survives when the new day has
// activity); on the same day a valid focus (or none) moves only when something
// is restored, an invalid one moves to `restored` or is cleared, with the
// heading.
HistoryDayFocusUpdate historyDayFocusAfterSnapshot(const HistoryDaySourceSnapshot& previous,
                                                   const HistoryDaySourceSnapshot& next,
                                                   const std::optional<HistoryDayFocus>& current,
                                                   const std::optional<HistoryDayFocus>& restored,
                                                   const HistoryDayPresentation& presentation);

}  // namespace orlune
