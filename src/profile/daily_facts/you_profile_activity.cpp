#include "profile/daily_facts/you_profile_activity.h"

#include "database/records/block.h"
#include "things/work_type.h"

namespace orlune::YouProfileAnalytics {

ActivityMode activityModeOf(const std::optional<std::string>& workTypeName) {
  if (!workTypeName) return ActivityMode::intake;
  const std::string_view name = *workTypeName;
  if (name == "Meeting") return ActivityMode::meetings;
  if (name == "Chatting") return ActivityMode::messaging;
  if (name == "Coding" || name == "Writing" || name == "Designing") return ActivityMode::output;
  return ActivityMode::intake;
}

FlowKind flowKindOf(const std::optional<std::string>& workTypeName) {
  if (!workTypeName) return FlowKind::other;
  const auto type = workTypeFromRawValue(*workTypeName);
  if (!type) return FlowKind::other;
  switch (*type) {
    case WorkType::reading:
    case WorkType::searching:
    case WorkType::watching:
    case WorkType::listening:
      return FlowKind::consuming;
    case WorkType::coding:
    case WorkType::writing:
    case WorkType::designing:
      return FlowKind::creating;
    default:
      return FlowKind::other;
  }
}

Activity activityFromBlock(const Block& block, const StreamOwnerLookup& owners) {
  Activity activity;
  activity.interval = {block.start, block.end};
  activity.mode = activityModeOf(block.workType);
  if (block.thingID) activity.streamID = owners.owner(*block.thingID, block.start, block.end);
  if (block.terminalAgent) {
    activity.appKey = "agent:" + std::string(orlune::rawValue(*block.terminalAgent));
  } else {
    activity.appKey = block.bundleID;
  }
  activity.browserSiteKey = block.siteDomain;
  activity.flowKind = flowKindOf(block.workType);
  return activity;
}

}  // namespace orlune::YouProfileAnalytics
