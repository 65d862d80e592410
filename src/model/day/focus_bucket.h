#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"

namespace orlune {

// One of the six four-hour parts of the local day, with the deep-run time
// that started in it.
struct FocusBucket {
  std::string key;
  std::string label;
  std::int64_t ms = 0;  // summed ms of the deep runs that start in the bucket

  bool operator==(const FocusBucket&) const = default;

  struct Definition {
    std::string_view key;
    std::string_view label;
    int fromHour = 0;  // inclusive
    int toHour = 0;    // exclusive; not above fromHour for the row that wraps past midnight
  };
  // "wee" 2–6, "morning" 6–10, "midday" 10–14, "afternoon" 14–18, "evening"
  // 18–22 and "late" 22–2, in this order.
  static const std::array<Definition, 6>& definitions();

  // The key of the bucket of the instant's local hour in the calendar.
  static std::string_view forTimestamp(std::int64_t epochMs, const Calendar& calendar);
  // The same for a local hour 0–23 ("late" for an hour no row matches).
  static std::string_view forHour(int hour);

  // Six buckets in the order of the definitions: each deep run of the blocks
  // counted whole in the bucket of its start.
  static std::vector<FocusBucket> buckets(const std::vector<Block>& blocks, const Calendar& calendar);
};

// The planner's names for the same lookup.
inline std::string_view focusBucketKey(std::int64_t epochMs, const Calendar& calendar) {
  return FocusBucket::forTimestamp(epochMs, calendar);
}
inline std::string_view focusBucketKeyOfHour(int hour) { return FocusBucket::forHour(hour); }

}  // namespace orlune
