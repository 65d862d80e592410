#include "profile/claims/you_profile_plan_label_source.h"

#include "profile/claims/you_profile_plans_source.h"

namespace orlune {

YouProfilePlanLabelSource YouProfilePlanLabelSource::fromPlans(const YouProfilePlansSource& plans) {
  YouProfilePlanLabelSource source;
  for (const auto& [day, blocks] : plans.blockStreams) {
    std::map<int, std::int64_t> labelled;
    for (const auto& [index, streams] : blocks) {
      if (streams.planLabel) labelled.emplace(index, *streams.planLabel);
    }
    if (!labelled.empty()) source.blockLabels.emplace(day, std::move(labelled));
  }
  source.names = plans.planLabelNames;
  return source;
}

}  // namespace orlune
