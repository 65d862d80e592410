#include "profile/source/you_profile_sustained_stretches.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <tuple>

#include "database/sql/connection.h"
#include "database/sql/row.h"

namespace orlune {

namespace {

struct StretchSweepPoint {
  std::int64_t ts = 0;
  std::int32_t activeDelta = 0;
  std::int32_t breakerDelta = 0;
  std::int32_t cut = 0;
};

struct StretchSweepInterval {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// The rows of one overlap scan, clipped to the period.
std::vector<StretchSweepInterval> stretchSweepRows(Connection& database, std::string_view sql,
                                                   std::int64_t searchStart,
                                                   const YouProfileStretchSweepInput& input) {
  std::vector<StretchSweepInterval> rows;
  database.forEach(sql, sqlArguments(searchStart, input.periodEnd, input.periodStart), [&](const Row& row) {
    bool wrongType = false;
    auto start = row.int64IfInteger(0, wrongType);
    auto end = row.int64IfInteger(1, wrongType);
    if (!start || !end) return;
    rows.push_back({std::max(*start, input.periodStart), std::min(*end, input.periodEnd)});
  });
  return rows;
}

}  // namespace

YouProfileStretchSweep loadYouProfileSustainedStretches(Connection& database,
                                                        const YouProfileStretchSweepInput& input) {
  std::vector<StretchSweepPoint> points;

  // Meeting cases: spans that overlap or touch, in (start, end) order.
  auto spans = stretchSweepRows(database,
                                "SELECT start_ts, end_ts FROM meeting_spans\n"
                                "WHERE start_ts >= ? AND start_ts < ? AND end_ts > ?",
                                input.spanSearchStart, input);
  std::sort(spans.begin(), spans.end(), [](const auto& left, const auto& right) {
    return std::tie(left.start, left.end) < std::tie(right.start, right.end);
  });
  std::vector<StretchSweepInterval> breakers;
  breakers.reserve(spans.size());
  for (const auto& span : spans) {
    if (!breakers.empty() && span.start <= breakers.back().end) {
      breakers.back().end = std::max(breakers.back().end, span.end);
    } else {
      breakers.push_back(span);
    }
  }
  auto gaps = stretchSweepRows(database,
                               "SELECT start_ts, end_ts FROM day_events\n"
                               "WHERE kind = 'unobserved' AND start_ts >= ? AND start_ts < ? AND end_ts > ?",
                               input.gapSearchStart, input);
  const std::vector<StretchSweepInterval> cases = breakers;
  breakers.insert(breakers.end(), gaps.begin(), gaps.end());
  for (const auto& breaker : breakers) {
    points.push_back({breaker.start, 0, 1, 1});
    points.push_back({breaker.end, 0, -1, 0});
  }
  for (std::int64_t boundary : input.dayBoundaries) points.push_back({boundary, 0, 0, 1});

  std::sort(points.begin(), points.end(),
            [](const StretchSweepPoint& left, const StretchSweepPoint& right) { return left.ts < right.ts; });

  // The sweep proper. Events arrive in time order; those of one instant are
  // summed first, then the elementary interval up to the next instant is a
  // piece of work when something is recorded and no breaker is open.
  std::vector<YouProfileSustainedStretch> stretches;
  bool open = false;
  YouProfileSustainedStretch current;
  std::int64_t previousSegment = 0;
  auto close = [&] {
    if (open && current.endTs - current.startTs >= input.sustainedMinimumMs) stretches.push_back(current);
    open = false;
  };
  std::int64_t activeDepth = 0, breakerDepth = 0, segment = 0;
  bool haveInstant = false;
  std::int64_t instant = 0;
  StretchSweepPoint pending;
  auto event = [&](std::int64_t ts, std::int32_t activeDelta, std::int32_t breakerDelta, std::int32_t cut) {
    if (haveInstant && ts > instant) {
      activeDepth += pending.activeDelta;
      breakerDepth += pending.breakerDelta;
      segment += pending.cut;
      pending = {};
      if (activeDepth > 0 && breakerDepth == 0) {
        if (!open || segment != previousSegment || instant - current.endTs > input.maxPauseMs) {
          close();
          current = {instant, ts, 0};
          open = true;
        }
        current.endTs = ts;
        current.activeMs += ts - instant;
        previousSegment = segment;
      }
    }
    haveInstant = true;
    instant = ts;
    pending.activeDelta += activeDelta;
    pending.breakerDelta += breakerDelta;
    pending.cut += cut;
  };

  // Blocks come in start order from the start_ts index; their ends wait in
  // a small heap (few blocks overlap), the other points in their sorted list.
  std::priority_queue<std::int64_t, std::vector<std::int64_t>, std::greater<>> pendingEnds;
  std::size_t nextPoint = 0;
  auto emitUpTo = [&](std::int64_t limit) {
    while (true) {
      const bool pointReady = nextPoint < points.size() && points[nextPoint].ts <= limit;
      const bool endReady = !pendingEnds.empty() && pendingEnds.top() <= limit;
      if (!pointReady && !endReady) return;
      if (pointReady && (!endReady || points[nextPoint].ts <= pendingEnds.top())) {
        const auto& point = points[nextPoint++];
        event(point.ts, point.activeDelta, point.breakerDelta, point.cut);
      } else {
        event(pendingEnds.top(), -1, 0, 0);
        pendingEnds.pop();
      }
    }
  };
  database.forEach(
      "SELECT start_ts, end_ts FROM blocks\nWHERE start_ts >= ? AND start_ts < ? AND end_ts > ?\nORDER BY "
      "start_ts",
      sqlArguments(input.blockSearchStart, input.periodEnd, input.periodStart), [&](const Row& row) {
        bool wrongType = false;
        auto start = row.int64IfInteger(0, wrongType);
        auto end = row.int64IfInteger(1, wrongType);
        if (!start || !end) return;
        const std::int64_t blockStart = std::max(*start, input.periodStart);
        emitUpTo(blockStart);
        event(blockStart, 1, 0, 0);
        pendingEnds.push(std::min(*end, input.periodEnd));
      });
  emitUpTo(std::numeric_limits<std::int64_t>::max());
  close();  // the last instant starts no piece

  YouProfileStretchSweep sweep;
  sweep.cases.reserve(cases.size());
  for (const auto& meeting : cases) {
    YouProfileCaseStretchEdges edges{meeting.start, meeting.end};
    // Stretches are disjoint and ordered, so their ends ascend with their starts.
    auto firstEndingLate = std::lower_bound(
        stretches.begin(), stretches.end(), meeting.start - input.placementToleranceMs,
        [](const YouProfileSustainedStretch& stretch, std::int64_t t) { return stretch.endTs < t; });
    for (auto it = firstEndingLate; it != stretches.end() && it->endTs <= meeting.start; ++it) {
      edges.beforeMs = std::max(edges.beforeMs.value_or(it->activeMs), it->activeMs);
    }
    auto firstAfter = std::lower_bound(
        stretches.begin(), stretches.end(), meeting.end,
        [](const YouProfileSustainedStretch& stretch, std::int64_t t) { return stretch.startTs < t; });
    if (firstAfter != stretches.end()) edges.nextStretchStart = firstAfter->startTs;
    for (auto it = firstAfter;
         it != stretches.end() && it->startTs <= meeting.end + input.placementToleranceMs; ++it) {
      edges.afterMs = std::max(edges.afterMs.value_or(it->activeMs), it->activeMs);
    }
    sweep.cases.push_back(edges);
  }
  sweep.stretches = std::move(stretches);
  return sweep;
}

std::string youProfileCaseStretchEdgesJson(const std::vector<YouProfileCaseStretchEdges>& cases) {
  auto optionalText = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
  };
  std::string json = "[";
  for (const auto& edges : cases) {
    if (json.size() > 1) json += ',';
    json += '[' + std::to_string(edges.caseStart) + ',' + std::to_string(edges.caseEnd) + ',' +
            optionalText(edges.beforeMs) + ',' + optionalText(edges.afterMs) + ',' +
            optionalText(edges.nextStretchStart) + ']';
  }
  json += ']';
  return json;
}

}  // namespace orlune
