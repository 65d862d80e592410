#pragma once

#include <optional>
#include <string>

#include "base/localization.h"
#include "model/streams/stream_roster.h"

namespace orlune {

// What every Work page shows for a period: "This week", "Last 2 weeks",
// "Last month", "Last 3 months" or "All time".
std::string streamRosterPeriodTitle(StreamRosterPeriod period, const Localizer& localizer = Localizer{});

// Where a period stands in the period pill's menu (`kAllStreamRosterPeriods`).
int workPeriodIndex(StreamRosterPeriod period);

// The period pill's two change rules: the option shown follows the period
// the store reads, and a choice is reported only when it differs from it.
struct WorkPeriodControlModel {
  StreamRosterPeriod period = StreamRosterPeriod::twoWeeks;     // the store's
  StreamRosterPeriod selection = StreamRosterPeriod::twoWeeks;  // the option shown as chosen

  explicit WorkPeriodControlModel(StreamRosterPeriod storePeriod)
      : period(storePeriod), selection(storePeriod) {}

  // The user chose p: the period to ask the store for, if any.
  std::optional<StreamRosterPeriod> choose(StreamRosterPeriod p);
  // The store now reads p.
  void follow(StreamRosterPeriod p);

  bool operator==(const WorkPeriodControlModel&) const = default;
};

}  // namespace orlune
