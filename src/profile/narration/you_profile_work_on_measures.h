#pragma once

#include <cstdint>
#include <vector>

#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "things/work_type.h"

namespace orlune {

class Calendar;

// What the "What you work on" chapter measures over the recorded days: the
// kinds of work that took real time, and the issues and pull requests that
// were part of the work. The copy only words what these give.
class YouProfileWorkOnMeasures {
 public:
  // A kind of work with an hour on at least three days, and its total.
  struct KindTime {
    WorkType kind = WorkType::unclassified;
    std::int64_t totalMs = 0;
    bool operator==(const KindTime&) const = default;
  };

  // Issue-weeks and pull-request-weeks, and how many days each issue and
  // pull request stayed in the work, each list ascending.
  struct WorkItemCounts {
    std::int64_t issueWeeks = 0;
    std::int64_t pullRequestWeeks = 0;
    std::vector<std::int64_t> issueStays;
    std::vector<std::int64_t> pullRequestStays;
    bool operator==(const WorkItemCounts&) const = default;
  };

  virtual ~YouProfileWorkOnMeasures() = default;

  // Most total first.
  virtual std::vector<KindTime> kindTimes(const YouProfileRecordDays& days) const = 0;
  virtual WorkItemCounts workItemCounts(const YouProfileRecordDays& days, const Calendar& calendar) const = 0;
};

}  // namespace orlune
