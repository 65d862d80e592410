#include "model/streams/continuity_runs.h"

#include <algorithm>
#include <limits>

namespace orlune::ContinuityRuns {

namespace {

// Walks the sorted spans from index `first`, extending the covered time from
// `from` until `to` is reached or a hole of more than one hour remains.
bool walkBridgingSpans(std::int64_t from, std::int64_t to, const DaySet& days, const std::vector<Span>& spans,
                       std::size_t first) {
  if (to - from <= maxBridgeGapMs) return true;
  std::int64_t cursor = from;
  for (std::size_t i = first; i < spans.size(); ++i) {
    const Span& span = spans[i];
    if (span.start >= to) return to - cursor <= maxBridgeGapMs;
    // Every later span starts later still, and the hole ends after this
    // one's start: nothing can close it, whatever day the spans are of.
    if (span.start - cursor > maxBridgeGapMs) return false;
    if (!days.contains(span.day)) continue;
    if (span.end <= cursor) continue;
    cursor = span.end;
    if (cursor >= to) return true;
  }
  return to - cursor <= maxBridgeGapMs;
}

}  // namespace

DaySet::DaySet(std::initializer_list<DayNumber> days) {
  for (const DayNumber day : days) insert(day);
}

bool DaySet::contains(DayNumber day) const { return std::binary_search(days_.begin(), days_.end(), day); }

bool DaySet::insert(DayNumber day) {
  const auto at = std::lower_bound(days_.begin(), days_.end(), day);
  if (at != days_.end() && *at == day) return false;
  days_.insert(at, day);
  return true;
}

void DaySet::reset(DayNumber day) { days_.assign(1, day); }

void sortSpans(std::vector<Span>& spans) {
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end < b.end;
  });
}

ContinuityContext makeContext(std::vector<Span> spans) {
  ContinuityContext context;
  sortSpans(spans);
  context.maxEndThrough.reserve(spans.size());
  std::int64_t running = std::numeric_limits<std::int64_t>::min();
  for (const auto& span : spans) {
    running = std::max(running, span.end);
    context.maxEndThrough.push_back(running);
  }
  context.spans = std::move(spans);
  return context;
}

bool isBridged(std::int64_t from, std::int64_t to, const DaySet& days, const ContinuityContext& context) {
  // The first span whose running maximum end lies after `from`: every span
  // before it ends at or before `from` and can bridge nothing.
  std::size_t lower = 0;
  std::size_t upper = context.maxEndThrough.size();
  while (lower < upper) {
    const std::size_t mid = lower + (upper - lower) / 2;
    if (from < context.maxEndThrough[mid]) {
      upper = mid;
    } else {
      lower = mid + 1;
    }
  }
  return walkBridgingSpans(from, to, days, context.spans, lower);
}

bool isBridgedBySpans(std::int64_t from, std::int64_t to, const DaySet& days,
                      const std::vector<Span>& spans) {
  return walkBridgingSpans(from, to, days, spans, 0);
}

std::vector<Run> runs(std::vector<Span> spans, const ContinuityContext& context) {
  std::vector<Run> out;
  if (spans.empty()) return out;
  sortSpans(spans);
  Run current{spans.front().start, spans.front().end, {spans.front()}};
  DaySet days{spans.front().day};
  for (std::size_t i = 1; i < spans.size(); ++i) {
    const Span& span = spans[i];
    // The days of the run together with the new span's day; when the span
    // opens a new run they are reset to its day alone.
    days.insert(span.day);
    if (isBridged(current.end, span.start, days, context)) {
      current.end = std::max(current.end, span.end);
      current.spans.push_back(span);
    } else {
      out.push_back(std::move(current));
      days.reset(span.day);
      current = Run{span.start, span.end, {span}};
    }
  }
  out.push_back(std::move(current));
  return out;
}

}  // namespace orlune::ContinuityRuns
