#pragma once

#include <optional>
#include <string>

#include "model/streams/stream_summary.h"
#include "ui/work/work_roster_focus.h"

namespace orlune {

struct WorkRosterSnapshot;

// What the roster store must read for the page; a change restarts the read.
struct WorkRosterReadKey {
  std::string day;  // the period's last day (today)
  bool insights = false;

  bool operator==(const WorkRosterReadKey&) const = default;
};

// The Streams page's memory of the open stream and of the card it was
// opened from: the last summary shown for a route, kept while the store
// reloads or after the stream left the snapshot, and where keyboard focus
// goes when a stream opens and when the roster comes back.
class WorkRosterRoute {
 public:
  // The user opened `stream` from the roster while focus stood at `focus`.
  void open(const StreamSummary& stream, const std::optional<WorkRosterFocus>& focus);
  // The snapshot resolved the open route (or could not): a resolved stream
  // is remembered under the route; nothing is forgotten.
  void follow(const std::optional<StreamSummary>& resolved, const std::optional<std::string>& route);
  // The stream the page shows for a route: the resolved one, else the last
  // known one when it was recorded for this route.
  std::optional<StreamSummary> shown(const std::optional<StreamSummary>& resolved,
                                     const std::optional<std::string>& route) const;
  // The route changed (not on first appearance): where focus moves, if
  // anywhere. A stream opened from its focused card moves focus to the back
  // control; the roster coming back moves it to the last known stream's
  // card (after a merge, the survivor's), and forgets the origin.
  std::optional<WorkRosterFocus> routeChanged(const std::optional<std::string>& route);

  const std::optional<StreamSummary>& lastKnown() const { return lastKnown_; }
  const std::optional<std::string>& lastKnownRoute() const { return lastKnownRoute_; }
  const std::optional<WorkRosterFocus>& focusOrigin() const { return focusOrigin_; }

 private:
  std::optional<StreamSummary> lastKnown_;
  std::optional<std::string> lastKnownRoute_;
  std::optional<WorkRosterFocus> focusOrigin_;
};

// The stream an open route resolves to in a snapshot.
std::optional<StreamSummary> workRosterResolvedStream(const WorkRosterSnapshot& snapshot,
                                                      const std::optional<std::string>& route);

}  // namespace orlune
