#include <algorithm>
#include <limits>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {

namespace {

std::int64_t addLengthSaturated(std::int64_t sum, std::int64_t length) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(sum, length, &out)) return std::numeric_limits<std::int64_t>::max();
  return out;
}

bool startsBefore(const Activity& a, const Activity& b) { return a.interval.start < b.interval.start; }

bool startsThenEndsBefore(const Activity& a, const Activity& b) {
  return a.interval.start != b.interval.start ? a.interval.start < b.interval.start
                                              : a.interval.end < b.interval.end;
}

}  // namespace

RecoverySummary recoverySummary(const std::vector<std::int64_t>& caseInstants, Intervals runs,
                                const Intervals& interruptions, const Intervals& observed) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });
  RecoverySummary summary;
  summary.eligibleCount = static_cast<std::int64_t>(caseInstants.size());
  for (const std::int64_t e : caseInstants) {
    const auto r = std::find_if(observed.begin(), observed.end(),
                                [e](const Interval& i) { return i.start <= e && e < i.end; });
    if (r == observed.end()) continue;
    std::int64_t horizon = r->end;
    for (const auto& cut : interruptions) {
      if (cut.start >= e) horizon = std::min(horizon, cut.start);
    }
    const auto run = std::find_if(runs.begin(), runs.end(),
                                  [&](const Interval& i) { return e <= i.start && i.start < horizon; });
    if (run == runs.end()) continue;
    ++summary.recoveredCount;
    summary.totalRecoveryMs = addLengthSaturated(summary.totalRecoveryMs, run->start - e);
  }
  summary.censoredCount = summary.eligibleCount - summary.recoveredCount;
  return summary;
}

RecoverySummary ordinaryRecoverySummary(const Segments& segments, const Intervals& runs,
                                        const Intervals& mergedUnobserved, const Intervals& freeStretches) {
  std::vector<std::int64_t> returns;
  for (const auto& segment : segments) {
    Intervals spans;
    spans.reserve(segment.size());
    for (const auto& a : segment) spans.push_back(a.interval);
    const Intervals merged = mergedIntervals(std::move(spans));
    for (std::size_t i = 1; i < merged.size(); ++i) {
      if (merged[i].start - merged[i - 1].end >= kBreakMinimumMs) returns.push_back(merged[i].start);
    }
  }
  return recoverySummary(returns, runs, mergedUnobserved, freeStretches);
}

BrowserFragmentationArmSummary browserArmSummary(const Segments& segments) {
  BrowserFragmentationArmSummary arm;
  std::vector<std::int64_t> dwells;
  for (const auto& segment : segments) {
    Activities visits;
    for (const auto& a : segment) {
      if (a.browserSiteKey) visits.push_back(a);
    }
    std::stable_sort(visits.begin(), visits.end(), startsBefore);
    for (std::size_t i = 0; i < visits.size(); ++i) {
      if (i > 0 && *visits[i].browserSiteKey != *visits[i - 1].browserSiteKey) ++arm.siteSwitchCount;
      const std::int64_t dwell = visits[i].interval.length();
      dwells.push_back(dwell);
      arm.activeMs = addLengthSaturated(arm.activeMs, dwell);
    }
  }
  if (!dwells.empty()) {
    // The upper of the two middle values for an even count, never their mean.
    std::sort(dwells.begin(), dwells.end());
    arm.medianDwellMs = dwells[dwells.size() / 2];
  }
  return arm;
}

bool isMeetingBounded(const Interval& stretch, const Intervals& recordedMeetings) {
  const bool before = std::any_of(recordedMeetings.begin(), recordedMeetings.end(),
                                  [&](const Interval& m) { return m.end <= stretch.start; });
  const bool after = std::any_of(recordedMeetings.begin(), recordedMeetings.end(),
                                 [&](const Interval& m) { return m.start >= stretch.end; });
  return before && after;
}

BrowserFragmentationSummary browserFragmentationSummary(const Segments& segments,
                                                        const Intervals& freeStretches,
                                                        const Intervals& recordedMeetings) {
  Segments bounded;
  Segments other;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const bool between = i < freeStretches.size() && isMeetingBounded(freeStretches[i], recordedMeetings);
    (between ? bounded : other).push_back(segments[i]);
  }
  return {browserArmSummary(segments), browserArmSummary(bounded), browserArmSummary(other)};
}

std::vector<Activities> sustainedSessions(const Segments& segments) {
  std::vector<Activities> sessions;
  for (const auto& segment : segments) {
    Activities ordered = segment;
    std::stable_sort(ordered.begin(), ordered.end(), startsThenEndsBefore);
    Activities session;
    std::int64_t sessionStart = 0;
    std::int64_t sessionEnd = 0;
    auto close = [&] {
      if (!session.empty() && sessionEnd - sessionStart >= kSessionMinimumMs)
        sessions.push_back(std::move(session));
      session.clear();
    };
    for (auto& a : ordered) {
      if (!session.empty() && a.interval.start - sessionEnd <= kSessionJoinGapMs) {
        sessionEnd = std::max(sessionEnd, a.interval.end);
        session.push_back(std::move(a));
        continue;
      }
      close();
      sessionStart = a.interval.start;
      sessionEnd = a.interval.end;
      session.push_back(std::move(a));
    }
    close();
  }
  return sessions;
}

std::vector<FlowCase> flowCases(const Segments& segments) {
  std::vector<FlowCase> cases;
  for (const auto& session : sustainedSessions(segments)) {
    struct FlowRun {
      bool reading = false;
      Activities activities;
    };
    std::vector<FlowRun> runs;
    for (const auto& a : session) {
      if (a.interval.length() < kFlowActivityMinimumMs) continue;
      bool reading = false;
      if (a.flowKind == FlowKind::creating) {
        reading = false;
      } else if (a.flowKind == FlowKind::consuming && a.browserSiteKey) {
        reading = true;
      } else {
        continue;
      }
      if (runs.empty() || runs.back().reading != reading) runs.push_back({reading, {}});
      runs.back().activities.push_back(a);
    }
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      const bool forward = runs[i].reading;
      const auto& readingRun = forward ? runs[i] : runs[i + 1];
      const auto& makingRun = forward ? runs[i + 1] : runs[i];
      cases.push_back({forward, readingRun.activities, makingRun.activities});
    }
  }
  return cases;
}

ResearchCreationSummary researchCreationSummary(const Segments& segments) {
  ResearchCreationSummary summary;
  for (const auto& c : flowCases(segments)) {
    ++(c.isForward ? summary.researchToCreationCount : summary.creationToResearchCount);
  }
  return summary;
}

OffScheduleSummary offScheduleSummary(const Activities& activities, const Intervals& mergedSchedule) {
  Intervals spans;
  spans.reserve(activities.size());
  for (const auto& a : activities) spans.push_back(a.interval);
  OffScheduleSummary summary;
  if (mergedSchedule.empty()) {
    summary.afterScheduleMs = total(spans);
    summary.afterOccurrenceCount = summary.afterScheduleMs > 0 ? 1 : 0;
    return summary;
  }
  const Intervals before = intersection(spans, {{0, mergedSchedule.front().start}});
  const Intervals after =
      intersection(spans, {{mergedSchedule.back().end, std::numeric_limits<std::int64_t>::max()}});
  summary.beforeScheduleMs = total(before);
  summary.afterScheduleMs = total(after);
  summary.beforeOccurrenceCount = before.empty() ? 0 : 1;
  summary.afterOccurrenceCount = after.empty() ? 0 : 1;
  return summary;
}

}  // namespace orlune::YouProfileAnalytics
