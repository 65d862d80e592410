#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// Where an instant is drawn in a day column: minutes from the start of the
// day (hour × 60 + minute + seconds and milliseconds as a fraction), plus
// 1440 for each calendar day the instant lies after the column's day
// (negative for an earlier day). Without the offset when the day key cannot
// be read.
double craftDisplayMinute(std::int64_t instant, std::string_view day, const Calendar& calendar);

// The display minutes of a block of [start, end) on the day: the end's own
// minute when it lies after the start's, else the start's plus the length
// when the block has one, else the end's minute.
struct CraftDisplayMinutes {
  double start = 0;
  double end = 0;
  bool operator==(const CraftDisplayMinutes&) const = default;
};
CraftDisplayMinutes craftDisplayMinutes(std::int64_t start, std::int64_t end, std::string_view day,
                                        const Calendar& calendar);

// A column's day read once for many display minutes: the calendar date of
// the start of the day; none when the key cannot be read.
class CraftDisplayDay {
 public:
  CraftDisplayDay(std::string_view day, const Calendar& calendar);

  double minute(std::int64_t instant) const;
  CraftDisplayMinutes minutes(std::int64_t start, std::int64_t end) const;

 private:
  const Calendar& calendar_;
  std::optional<std::int64_t> civilDay_;  // days since 1970-01-01 of the column's date
};

}  // namespace orlune
