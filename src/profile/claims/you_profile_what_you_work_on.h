#pragma once

#include <cstdint>
#include <vector>

#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "things/work_type.h"

namespace orlune {

class Calendar;

// The what-you-work-on chapter's material: the kinds of work that held at
// least an hour on three recorded days, with their time, and how issues and
// pull requests passed through the work. Pure.
namespace YouProfileWhatYouWorkOn {

using Days = std::vector<YouProfileRecordHistory::Day>;

// One kind of work with its time over the days.
struct KindTime {
  WorkType kind = WorkType::unclassified;
  std::int64_t totalMs = 0;
  bool operator==(const KindTime&) const = default;
};

// Issue-weeks and pull-request-weeks (an item counts once in each week it
// was part of the work), and each item's stay in calendar days, first to
// last day seen, both included (ascending).
struct WorkItemSummary {
  int issueWeeks = 0;
  int pullRequestWeeks = 0;
  std::vector<std::int64_t> issueStays;
  std::vector<std::int64_t> pullRequestStays;
  bool operator==(const WorkItemSummary&) const = default;
};

// Every work type in declaration order but meeting and unclassified.
const std::vector<WorkType>& workKinds();

// Whether a comes before b: more time first, equal times by raw value in
// text order.
bool kindTimeBefore(WorkType a, std::int64_t aMs, WorkType b, std::int64_t bMs);

// The kinds with at least an hour on three of the days, with their time over
// all the days, in kind-time order.
std::vector<KindTime> kindTimes(const YouProfileRecordDays& days);

// The days' issues and pull requests by week and their stays.
WorkItemSummary workItems(const YouProfileRecordDays& days, const Calendar& calendar);

}  // namespace YouProfileWhatYouWorkOn
}  // namespace orlune
