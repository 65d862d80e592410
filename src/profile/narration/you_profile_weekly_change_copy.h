#pragma once

#include <string>
#include <string_view>

#include "profile/engine/you_profile_finding_payloads.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"

namespace orlune {

// The words around the weekly-change chart: the measure's label, each
// week's value, the chart's spoken description, and when in a month a change
// began.
class YouProfileWeeklyChangeCopy {
 public:
  explicit YouProfileWeeklyChangeCopy(const YouProfileSharedCopy& shared) : shared_(shared) {}

  // The last "-" piece of the key as an integer; 1 when it does not read.
  static int dayOfMonth(std::string_view dayKey);
  // "early March", "mid-March" or "late March".
  std::string monthThird(std::string_view dayKey) const;
  // The month third after the 10th of a month, the bare month name before.
  std::string whenPhrase(std::string_view dayKey) const;
  std::string metricLabel(YouProfileChangeMetric metric) const;
  std::string sentence(const YouProfileWeeklyChange& change) const;
  std::string pointText(const YouProfileTrendPointCopy& point, YouProfileChangeMetric metric) const;
  YouProfileTrendCopy trendCopy(const YouProfileWeeklyChange& change, std::string metricLabel) const;

 private:
  // A clock time for startTime, a spoken duration for the others.
  std::string amountText(std::int64_t ms, YouProfileChangeMetric metric) const;

  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
