#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/planning/craft_work_type_durations.h"
#include "things/work_type.h"

namespace orlune {

// The meetings recorded on one day, as starts ascending. Every focus run of
// a day carries the day's list, so the runs of a day share one copy of it;
// it reads and compares like the vector it was made from.
class CraftMeetingStarts {
 public:
  using value_type = std::int64_t;
  using const_iterator = std::vector<std::int64_t>::const_iterator;
  using iterator = const_iterator;

  CraftMeetingStarts() = default;
  CraftMeetingStarts(std::vector<std::int64_t> starts)  // NOLINT: reads as the vector it holds
      : starts_(starts.empty() ? nullptr
                               : std::make_shared<const std::vector<std::int64_t>>(std::move(starts))) {}
  CraftMeetingStarts(std::initializer_list<std::int64_t> starts)
      : CraftMeetingStarts(std::vector<std::int64_t>(starts)) {}

  const std::vector<std::int64_t>& values() const {
    static const std::vector<std::int64_t> none;
    return starts_ ? *starts_ : none;
  }
  const_iterator begin() const { return values().begin(); }
  const_iterator end() const { return values().end(); }
  std::size_t size() const { return values().size(); }
  bool empty() const { return values().empty(); }
  std::int64_t operator[](std::size_t index) const { return values()[index]; }

  bool operator==(const CraftMeetingStarts& other) const { return values() == other.values(); }
  friend bool operator==(const CraftMeetingStarts& starts, const std::vector<std::int64_t>& values) {
    return starts.values() == values;
  }

 private:
  std::shared_ptr<const std::vector<std::int64_t>> starts_;
};

// One past focus run, the evidence of the learning gate.
struct CraftFocusOutcome {
  std::string day;        // day key of the run
  std::string weekStart;  // day key of the Monday of that week
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t focusedMs = 0;
  bool isFinalized = false;          // the day has a final past summary
  bool isRetained = false;           // the day still has its recorded blocks
  CraftMeetingStarts meetingStarts;  // meetings recorded that day, ascending

  bool operator==(const CraftFocusOutcome&) const = default;
};

// The measured outcome of one earlier focus hold.
struct CraftPriorHoldOutcome {
  std::int64_t start = 0;
  std::int64_t holdMs = 0;
  std::int64_t sessionMs = 0;

  bool operator==(const CraftPriorHoldOutcome&) const = default;
};

// The focus of one past run, attributed to the weekday and time-of-day bucket
// of its start.
struct CraftEvidenceSample {
  std::string weekStart;
  int weekday = 1;  // 1 = Sunday … 7 = Saturday
  std::string focusBucket;
  std::int64_t focusMs = 0;
  CraftWorkTypeDurations focusTypeDurations;

  bool operator==(const CraftEvidenceSample&) const = default;
};

}  // namespace orlune
