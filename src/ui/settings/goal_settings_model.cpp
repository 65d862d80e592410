#include "ui/settings/goal_settings_model.h"

#include <algorithm>
#include <cmath>

namespace orlune {

namespace {

double clampedHours(GoalKind kind, double value) {
  const GoalSpec& spec = goalSpec(kind);
  if (!std::isfinite(value)) return spec.defaultHours;
  return std::clamp(std::round(value), double(spec.minimumHours), double(spec.maximumHours));
}

}  // namespace

const GoalSpec& goalSpec(GoalKind kind) {
  static const GoalSpec kDeepWork{&goal_texts::kDeepWorkLabel, &goal_texts::kDeepWorkDescription, 1, 12, 4,
                                  PinKind::deepWorkGoal};
  static const GoalSpec kMeetingCap{
      &goal_texts::kMeetingCapLabel, &goal_texts::kMeetingCapDescription, 1, 40, 10, PinKind::meetingCapGoal};
  return kind == GoalKind::deepWork ? kDeepWork : kMeetingCap;
}

GoalState GoalState::opened(GoalKind kind, std::optional<double> stored) {
  return {stored, stored.value_or(goalSpec(kind).defaultHours)};
}

GoalState::Write GoalState::committed(GoalKind kind, double value) { return {clampedHours(kind, value)}; }

GoalState GoalState::stored(const Write& write) const {
  GoalState next = *this;
  next.hours = write.hours;
  if (write.hours) next.slider = *write.hours;
  return next;
}

GoalState GoalState::sliding(GoalKind kind, double value) const {
  GoalState next = *this;
  next.slider = clampedHours(kind, value);
  return next;
}

}  // namespace orlune
