#include "model/work/work_continuity.h"

#include <algorithm>

#include "base/calendar.h"
#include "database/days/local_day_resolver.h"
#include "model/day/focus_run.h"
#include "model/planning/focus_session.h"

namespace orlune {

WorkContinuity WorkContinuity::measure(const std::vector<Block>& blocks,
                                       const StreamOwnershipSnapshot& ownership, const Calendar& calendar) {
  WorkContinuity continuity;
  LocalDayResolver resolver(calendar);
  for (const FocusRun::Span& run : FocusRun::sustainedSpans(blocks)) {
    ++continuity.runCount;
    continuity.runMs += run.ms;
    continuity.longestRunMs = std::max(continuity.longestRunMs, run.ms);
    continuity.runMsByDay[resolver.dayKey(run.start)] += run.ms;
  }
  const auto sessions = FocusSession::sessions(blocks, ownership, FocusSession::kMinimumSpanMs,
                                               FocusSession::kMaximumGapMs, FocusSession::kMinimumShare);
  for (const FocusSession& session : sessions) {
    ++continuity.sessionCount;
    continuity.sessionActiveMs += session.activeMs;
    continuity.longestSessionActiveMs = std::max(continuity.longestSessionActiveMs, session.activeMs);
    continuity.sessionActiveMsByDay[resolver.dayKey(session.start)] += session.activeMs;
    if (session.contextKey.rfind("stream:", 0) == 0) {
      ++continuity.streamSessionCount;
    } else {
      ++continuity.appOrSiteSessionCount;
    }
  }
  return continuity;
}

}  // namespace orlune
