#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "things/work_type.h"
#include "profile/narration/you_profile_share_band.h"
#include "settings/working_schedule.h"
#include "settings/working_schedule_texts.h"

namespace orlune {

// The year, month and day of a day key with its short month name.
struct YouProfileDayKeyParts {
  int year = 0;
  int month = 0;
  int day = 0;
  std::string shortMonth;
  bool operator==(const YouProfileDayKeyParts&) const = default;
};

// A count spoken in a sentence: the text, and whether the singular sentence
// is to be chosen.
struct YouProfileCountText {
  std::string text;
  bool isSingular = false;
  bool operator==(const YouProfileCountText&) const = default;
};

// The shared vocabulary of the You profile's text: durations, counts,
// weekdays, clock times, kinds of work, shares and dates, all looked up in
// the current language. Every profile sentence speaks these through here.
class YouProfileSharedCopy {
 public:
  // `displayLocale` is the working schedule's display locale, used for clock
  // times only.
  explicit YouProfileSharedCopy(Localizer localizer = {}, std::string displayLocale = "en");
  ~YouProfileSharedCopy();
  YouProfileSharedCopy(const YouProfileSharedCopy&) = delete;
  YouProfileSharedCopy& operator=(const YouProfileSharedCopy&) = delete;

  const Localizer& localizer() const { return localizer_; }
  std::string text(const LocalizedString& s) const { return localizer_.text(s); }
  std::string format(const LocalizedString& s, const std::vector<FormatArgument>& arguments) const {
    return localizer_.format(s, arguments);
  }

  // A span spoken inside a sentence ("2 and a half hours"); any leading
  // "about " is the caller's.
  std::string spokenDuration(std::int64_t ms) const;
  // A whole number of quarter hours, at least 4.
  std::string spokenQuarterHours(std::int64_t quarters) const;
  static YouProfileCountText roundedCountText(double value);
  std::string pluralWeekdayName(ISOWeekday weekday) const;
  // A time of day rounded to five minutes, clamped to the day (the end of
  // the day reads as midnight).
  std::string scheduleTimeOfDayText(std::int64_t minutes) const;
  // Lower-case phrase of a kind of work; none for meeting and unclassified.
  std::optional<std::string> workKindPhrase(WorkType kind) const;
  std::string coverageLine(std::int64_t recordedMs, std::int64_t scheduledMs) const;
  // "Mar 5, 2026"; a key that does not read as three numbers as it stands.
  static std::string youDayLabel(std::string_view dayKey);
  static std::optional<YouProfileDayKeyParts> dayKeyParts(std::string_view dayKey);
  // "Mar 5–9", "Mar 30–Apr 2", "Dec 29, 2025–Jan 4, 2026".
  static std::string dayRangeLabel(std::string_view first, std::string_view last);
  std::string calendarTitlesText(const std::vector<std::string>& titles) const;
  // The working schedule's texts in the display locale: weekday labels, clock
  // times and clock ranges as the schedule shows them.
  const WorkingScheduleTexts& scheduleTexts() const { return *scheduleTexts_; }

 private:
  Localizer localizer_;
  std::unique_ptr<WorkingScheduleTexts> scheduleTexts_;
};

}  // namespace orlune
