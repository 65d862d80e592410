#include "ui/work/work_roster_route.h"

#include "model/work/work_roster_snapshot.h"

namespace orlune {

void WorkRosterRoute::open(const StreamSummary& stream, const std::optional<WorkRosterFocus>& focus) {
  if (focus && focus->kind == WorkRosterFocus::Kind::stream && focus->anchorKey == stream.anchorKey) {
    focusOrigin_ = focus;
  } else {
    focusOrigin_.reset();
  }
  lastKnown_ = stream;
  lastKnownRoute_ = stream.anchorKey;
}

void WorkRosterRoute::follow(const std::optional<StreamSummary>& resolved,
                             const std::optional<std::string>& route) {
  if (!resolved || !route) return;
  lastKnown_ = resolved;
  lastKnownRoute_ = route;
}

std::optional<StreamSummary> WorkRosterRoute::shown(const std::optional<StreamSummary>& resolved,
                                                    const std::optional<std::string>& route) const {
  if (resolved) return resolved;
  if (route && lastKnownRoute_ == route) return lastKnown_;
  return std::nullopt;
}

std::optional<WorkRosterFocus> WorkRosterRoute::routeChanged(const std::optional<std::string>& route) {
  if (!focusOrigin_) return std::nullopt;
  if (route) return WorkRosterFocus::back();
  const WorkRosterFocus origin = *focusOrigin_;
  focusOrigin_.reset();
  return WorkRosterFocus::stream(lastKnown_ ? lastKnown_->anchorKey : origin.anchorKey);
}

std::optional<StreamSummary> workRosterResolvedStream(const WorkRosterSnapshot& snapshot,
                                                      const std::optional<std::string>& route) {
  if (!route) return std::nullopt;
  return snapshot.streamSummary(*route);
}

}  // namespace orlune
