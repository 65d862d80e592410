#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/day/history_activity_share.h"

namespace orlune {

// The activities of a stretch left unnamed on its activity card.
struct HistoryActivityRemainder {
  int count = 0;
  std::int64_t durationMs = 0;
  int percentage = 0;
  bool operator==(const HistoryActivityRemainder&) const = default;
};

// One height per band, from the bands' percentages, the card's height and
// the least height of a band: each band its percentage of the height but at
// least the minimum (a negative minimum counts as 0, a negative percentage as
// 0); when that overflows the card, the bands above the minimum give up the
// excess in proportion to how far they stand above it; when the minimum per
// band cannot fit at all, every band gets an equal share. No heights for no
// bands or a height that is not positive.
std::vector<double> historyActivityBandHeights(const std::vector<int>& percentages, double height,
                                               double minimum);

// "1 more" or "<n> more".
std::string historyActivityRemainderLabel(std::int64_t count, const Localizer& localizer = Localizer{});

// One band of an activity card, from the top.
struct HistoryActivityBand {
  std::string label;  // the activity's name before it is localised; the remainder's label
  std::string name;   // what the band shows
  int percentage = 0;
  bool isRemainder = false;
  bool operator==(const HistoryActivityBand&) const = default;
};

// The least height of a band on an activity card.
inline constexpr double kHistoryActivityBandMinimumHeight = 26;

// The bands of an activity card: one per activity in order (named by
// `activityName`; the label itself when none is given), then the remainder
// band when there is one; with no activities a single "Other" band at 100 %
// and no remainder band.
std::vector<HistoryActivityBand> historyActivityCardBands(
    const std::vector<HistoryActivityShare>& activities,
    const std::optional<HistoryActivityRemainder>& remainder,
    const std::function<std::string(std::string_view)>& activityName = {},
    const Localizer& localizer = Localizer{});

// The percentage text of a band: "40%".
std::string historyActivityBandPercentText(int percentage, const Localizer& localizer = Localizer{});

// The card shown in place of the chronology when the day has none.
struct HistoryEmptyDayTexts {
  std::string title;
  std::string line;
  bool operator==(const HistoryEmptyDayTexts&) const = default;
};
HistoryEmptyDayTexts historyEmptyDayTexts(bool isToday, const Localizer& localizer = Localizer{});

}  // namespace orlune
