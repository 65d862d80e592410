#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "settings/working_schedule.h"

namespace orlune {

// One choice of the schedule editor's time picker.
struct WorkingTimeOption {
  int minute = 0;
  std::string label;
  bool operator==(const WorkingTimeOption&) const = default;
};

// The localised texts of a working schedule: weekday names, day ranges, time
// ranges, the summary line and the time-picker choices. Times use the
// pattern text "schedule.time.pattern" (a Unicode date-format pattern) of a
// loaded translation, else the pattern of the user's clock (clock_text.h),
// in the display locale, formatted in GMT so a minute of the day prints as
// the wall-clock time it stands for.
class WorkingScheduleTexts {
 public:
  // The locale of the first preferred localisation, or "en" when none.
  static std::string displayLocale(const std::optional<std::string>& preferredLocalization);

  explicit WorkingScheduleTexts(Localizer localizer, std::string displayLocale = "en");
  ~WorkingScheduleTexts();

  const std::string& locale() const { return locale_; }

  // "Mon" … "Sun".
  std::string shortName(ISOWeekday weekday) const;
  // Empty for no weekdays, the short name for one, "first–last" for more.
  std::string dayText(const WorkingScheduleDisplayGroup& group) const;
  // One minute of the day, m mod 1440 (1440 shows as midnight).
  std::string timeText(int minute) const;
  // "start–end".
  std::string timeRangeText(int startMinute, int endMinute) const;
  // "Mon–Fri · 9:00 AM–5:00 PM", groups joined by ", "; empty for no groups.
  std::string summaryText(const WorkingSchedule& schedule) const;

  // Start choices 0, 30, …, 1410 and end choices 30, 60, …, 1440, each
  // labelled once, on first use, with the language then in force.
  const std::vector<WorkingTimeOption>& startOptions() const;
  const std::vector<WorkingTimeOption>& endOptions() const;

 private:
  std::string timePattern() const;
  struct Options;
  Localizer localizer_;
  std::string locale_;
  std::unique_ptr<Options> options_;
};

}  // namespace orlune
