#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"
#include "ui/history/day/history_week_tabs.h"

namespace orlune {

enum class HistoryWeekStepDirection { backward, forward };

// Measures of the date strip, in pixels.
namespace history_date_strip {
inline constexpr double kCellSpacing = 8;
inline constexpr double kCellWidth = 48;
inline constexpr double kCellStackSpacing = 4;  // month line to day block, weekday to number
inline constexpr double kMonthLineHeight = 15;
inline constexpr double kDayBlockMinimumHeight = 58;
inline constexpr double kDayBlockCornerRadius = 11;
inline constexpr double kStepLabelSpacing = 4;
inline constexpr double kStepWidth = 108;
inline constexpr double kStepVerticalPadding = 13;
inline constexpr double kStepTopPadding = 19;
inline constexpr double kArrowRaise = 2.25;
inline constexpr double kStepRestingOpacity = 0.74;
inline constexpr double kStepHoveredOpacity = 0.92;
// The strip's padding inside the page header.
inline constexpr double kPaddingTop = 32;
inline constexpr double kPaddingSides = 20;
inline constexpr double kPaddingBottom = 14;
}  // namespace history_date_strip

// How a day cell's texts are inked, decided in this order: a day before
// recording or in the future is inert (muted at 60 %, and the cell cannot be
// chosen), else the selected day takes the selection ink, else the weekday
// is muted and the number strong.
enum class HistoryDateCellTone { inert, selected, normal };
HistoryDateCellTone historyDateCellTone(const HistoryDateTab& tab, bool isSelected);
// Whether the cell can be chosen at all.
inline bool historyDateCellIsEnabled(const HistoryDateTab& tab) {
  return !tab.isBeforeRecording && !tab.isFuture;
}

// What a screen reader says for a cell: the full weekday and the day number,
// "Monday, 5".
std::string historyDateCellAccessibilityLabel(const HistoryDateTab& tab);

// "Previous week, Mar 5 - 11" / "Next week, Mar 19 - 25".
std::string historyWeekStepAccessibilityLabel(const HistoryWeekStep& step, HistoryWeekStepDirection direction,
                                              const Localizer& localizer = Localizer{});

// What a screen reader is told once a week step has moved the page: the
// week as the step showed it and the day now on screen, "Week of Mar 4 - 10,
// Tuesday, March 5" (the week alone for a malformed day).
std::string historyWeekChangeAnnouncement(const HistoryWeekStep& step,
                                          const Localizer& localizer = Localizer{});

// The arrow of a week step, drawn before the label going back (U+27F5) and
// after it going forward (U+27F6).
std::string_view historyWeekStepArrow(HistoryWeekStepDirection direction);

// How wide each week step may be in a strip `width` wide holding
// `cellCount` centred cells: the design's 108 where that leaves the cells
// clear, else the room beside the cells less a cell gap (never below 0), so
// a step's text never runs over a day ("SUN 27" beside "Dec 28 - Jan 3 ⟶"
// at the narrowest window). The step then shortens its label to fit after
// its arrow.
double historyWeekStepWidth(double width, int cellCount);

// The text an absent week step's invisible stand-in is measured with, so the
// strip keeps its shape.
inline constexpr std::string_view kHistoryWeekStepPlaceholderText = "Aug 31 - Sep 30";

}  // namespace orlune
