#include "model/streams/continuity_runs.h"

#include <algorithm>
#include <limits>
#include <numeric>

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

// The running maximum of the ends through span `i`: from the one kept
// before its stretch and the stretch's spans up to it.
std::int64_t maxEndThrough(const ContinuityContext& context, std::size_t i) {
  constexpr std::size_t kStride = ContinuityContext::kMaxEndStride;
  const std::size_t stretch = i / kStride;
  std::int64_t running =
      stretch > 0 ? context.maxEndByStride[stretch - 1] : std::numeric_limits<std::int64_t>::min();
  for (std::size_t j = stretch * kStride; j <= i; ++j) running = std::max(running, context.spans[j].end);
  return running;
}

// The first span whose running maximum end lies after `from`, or the number
// of spans when none does: the first stretch whose kept maximum does, then
// the span within it.
std::size_t firstEndingAfter(const ContinuityContext& context, std::int64_t from) {
  constexpr std::size_t kStride = ContinuityContext::kMaxEndStride;
  const auto& kept = context.maxEndByStride;
  const auto stretch =
      static_cast<std::size_t>(std::upper_bound(kept.begin(), kept.end(), from) - kept.begin());
  if (stretch == kept.size()) return context.spans.size();
  std::int64_t running = stretch > 0 ? kept[stretch - 1] : std::numeric_limits<std::int64_t>::min();
  std::size_t i = stretch * kStride;
  // The stretch's kept maximum lies after `from`: one of its spans ends after it.
  for (;; ++i) {
    running = std::max(running, context.spans[i].end);
    if (running > from) return i;
  }
}

}  // namespace

DaySet::DaySet(std::initializer_list<DayNumber> days) {
  for (const DayNumber day : days) insert(day);
}

bool DaySet::contains(DayNumber day) const {
  // A run mostly spans a day or two: a short scan beats a binary search.
  constexpr std::size_t kScannedDays = 8;
  if (days_.size() <= kScannedDays) return std::find(days_.begin(), days_.end(), day) != days_.end();
  return std::binary_search(days_.begin(), days_.end(), day);
}

bool DaySet::insert(DayNumber day) {
  const auto at = std::lower_bound(days_.begin(), days_.end(), day);
  if (at != days_.end() && *at == day) return false;
  days_.insert(at, day);
  return true;
}

void DaySet::reset(DayNumber day) { days_.assign(1, day); }

void sortSpans(std::vector<Span>& spans) { sortSpans(std::span<Span>(spans)); }

void sortSpans(std::span<Span> spans) {
  const auto before = [](const Span& a, const Span& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end < b.end;
  };
  // A stable sort takes a buffer of half the spans beside them: for a
  // whole history's (24 MB a million) that buffer is the largest thing the
  // relink holds for a moment. Many spans are ordered by their positions
  // instead (by start, then end, then position: the same order), and moved
  // there in place, cycle by cycle.
  constexpr std::size_t kSortedByPosition = 1 << 16;
  if (spans.size() < kSortedByPosition || spans.size() > std::numeric_limits<std::uint32_t>::max()) {
    std::stable_sort(spans.begin(), spans.end(), before);
    return;
  }
  std::vector<std::uint32_t> order(spans.size());
  std::iota(order.begin(), order.end(), 0U);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (before(spans[a], spans[b])) return true;
    if (before(spans[b], spans[a])) return false;
    return a < b;
  });
  // Position i takes the span at order[i]; a position whose span has
  // arrived points at itself.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (order[i] == i) continue;
    const Span first = spans[i];
    std::size_t to = i;
    for (;;) {
      const std::size_t from = order[to];
      order[to] = static_cast<std::uint32_t>(to);
      if (from == i) {
        spans[to] = first;
        break;
      }
      spans[to] = spans[from];
      to = from;
    }
  }
}

bool spansInOrder(const std::vector<Span>& spans) { return spansInOrder(std::span<const Span>(spans)); }

bool spansInOrder(std::span<const Span> spans) {
  return std::is_sorted(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end < b.end;
  });
}

ContinuityContext makeContext(std::vector<Span> spans) {
  ContinuityContext context;
  if (!spansInOrder(spans)) sortSpans(spans);
  constexpr std::size_t kStride = ContinuityContext::kMaxEndStride;
  context.maxEndByStride.reserve((spans.size() + kStride - 1) / kStride);
  std::int64_t running = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i > 0 && spans[i].start - running > maxBridgeGapMs)
      context.holes.push_back(ContinuityContext::Hole{running, spans[i].start, i});
    if (i > 0 && spans[i].day != spans[i - 1].day) context.dayChanges.push_back(i);
    running = std::max(running, spans[i].end);
    if ((i + 1) % kStride == 0 || i + 1 == spans.size()) context.maxEndByStride.push_back(running);
  }
  context.spans = std::move(spans);
  return context;
}

bool isBridged(std::int64_t from, std::int64_t to, const DaySet& days, const ContinuityContext& context) {
  if (to - from <= maxBridgeGapMs) return true;
  // A walk covers at most what all spans together cover. A hole of all of
  // them that opens after `from` (past the first span ending after `from`,
  // where the walk starts) and closes before `to` therefore also stops a
  // walk over some days only.
  const auto hole =
      std::upper_bound(context.holes.begin(), context.holes.end(), from,
                       [](std::int64_t at, const ContinuityContext::Hole& h) { return at < h.from; });
  if (hole != context.holes.end() && hole->to < to) return false;

  // The first span whose running maximum end lies after `from`: every span
  // before it ends at or before `from` and can bridge nothing.
  const auto& spans = context.spans;
  const std::size_t lower = firstEndingAfter(context, from);
  // The spans the walk may meet before `to`: [lower, reach).
  const auto reach = static_cast<std::size_t>(
      std::partition_point(spans.begin() + static_cast<std::ptrdiff_t>(lower), spans.end(),
                           [to](const Span& span) { return span.start < to; }) -
      spans.begin());
  if (reach == lower) return false;  // nothing between: a hole of over an hour
  if (spans[lower].start - from > maxBridgeGapMs) return false;
  // When every span met is of the asked days, the walk counts them all: it
  // then reaches the running maximum end, and no hole stops it on the way.
  // A few changes of day are followed; more are left to the walk.
  constexpr int kFollowedDayChanges = 4;
  bool allOfTheDays = days.contains(spans[lower].day);
  auto change = std::upper_bound(context.dayChanges.begin(), context.dayChanges.end(), lower);
  for (int followed = 0; allOfTheDays && change != context.dayChanges.end() && *change < reach;
       ++change, ++followed) {
    allOfTheDays = followed < kFollowedDayChanges && days.contains(spans[*change].day);
  }
  if (allOfTheDays) return to - std::max(from, maxEndThrough(context, reach - 1)) <= maxBridgeGapMs;
  return walkBridgingSpans(from, to, days, spans, lower);
}

bool isBridgedBySpans(std::int64_t from, std::int64_t to, const DaySet& days,
                      const std::vector<Span>& spans) {
  return walkBridgingSpans(from, to, days, spans, 0);
}

std::vector<Run> runs(std::vector<Span> spans, const ContinuityContext& context) {
  std::vector<Run> out;
  sortSpans(spans);
  forEachRunOfSorted(spans, context,
                     [&](std::size_t first, std::size_t count, std::int64_t start, std::int64_t end) {
                       const auto begin = spans.begin() + static_cast<std::ptrdiff_t>(first);
                       out.push_back(Run{start, end, {begin, begin + static_cast<std::ptrdiff_t>(count)}});
                     });
  return out;
}

}  // namespace orlune::ContinuityRuns
