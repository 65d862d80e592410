#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace orlune {

// Whether moments of recorded activity belong to one continuous stretch of
// work, and the grouping of activity spans into such stretches. Two spans
// are continuous when the hole between them is at most one hour, or when
// other activity of the days involved fills a longer hole without leaving an
// uncovered hole of more than one hour. Pure; no state.
namespace ContinuityRuns {

// A hole of exactly this many milliseconds is still continuous.
inline constexpr std::int64_t maxBridgeGapMs = 3'600'000;

// A day by number: equal numbers name the same day key. The block index
// numbers its days in key order (`linker::BlockIndex::dayKeys`).
using DayNumber = std::int32_t;

struct Span {
  std::int64_t start = 0;
  std::int64_t end = 0;
  DayNumber day = 0;  // the day of the block the span comes from
  bool operator==(const Span&) const = default;
};

// A small set of days, kept sorted.
class DaySet {
 public:
  DaySet() = default;
  DaySet(std::initializer_list<DayNumber> days);

  bool contains(DayNumber day) const;
  // False when the day was already there.
  bool insert(DayNumber day);
  // Leaves the one day.
  void reset(DayNumber day);
  std::size_t size() const { return days_.size(); }
  bool operator==(const DaySet&) const = default;

 private:
  std::vector<DayNumber> days_;
};

struct Run {
  std::int64_t start = 0;   // its first span's start
  std::int64_t end = 0;     // the largest end among its spans
  std::vector<Span> spans;  // in the order they were added
  bool operator==(const Run&) const = default;
};

// Where a run begins and ends, for uses that need no more of it.
struct RunBounds {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const RunBounds&) const = default;
};

}  // namespace ContinuityRuns

// The spans that may bridge a hole, prepared once and queried many times:
// sorted by start then end (stable), with the running maximum of their ends
// (kept at every sixteenth span: the rest follow from the spans since),
// the holes of more than one hour that all of them together leave, and the
// index of each span whose day differs from the one before it. No choice of
// days bridges across a hole of all spans, and where every span of a gap is
// of the asked days the answer is that of all spans: both are found by
// search instead of a walk over the spans of the gap.
struct ContinuityContext {
  // A hole of all spans: from the running maximum end before the span at
  // `next` to that span's start.
  struct Hole {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::size_t next = 0;
    bool operator==(const Hole&) const = default;
  };
  std::vector<ContinuityRuns::Span> spans;
  // The running maximum of the ends through the last span of each stretch
  // of kMaxEndStride spans, the last stretch's too: a whole history's
  // spans keep a sixteenth of the values that one for every span would be
  // (8 MB a million).
  static constexpr std::size_t kMaxEndStride = 16;
  std::vector<std::int64_t> maxEndByStride;
  std::vector<Hole> holes;  // ascending
  std::vector<std::size_t> dayChanges;
  bool operator==(const ContinuityContext&) const = default;
};

namespace ContinuityRuns {

ContinuityContext makeContext(std::vector<Span> spans);

// Whether activity starting at `to` continues the covered time that ends at
// `from`, bridged only by context spans of the given days.
bool isBridged(std::int64_t from, std::int64_t to, const DaySet& days, const ContinuityContext& context);

// The same test over spans already sorted by start, scanned from the first.
bool isBridgedBySpans(std::int64_t from, std::int64_t to, const DaySet& days, const std::vector<Span>& spans);

// Groups the spans (in any order) into runs, in order of their start.
std::vector<Run> runs(std::vector<Span> spans, const ContinuityContext& context);

// The same grouping of spans already in sortSpans' order, without copying
// them: each run is a stretch of them, reported in order as
// onRun(first, count, start, end).
template <class OnRun>
void forEachRunOfSorted(std::span<const Span> sorted, const ContinuityContext& context, OnRun&& onRun);

// Sorts by start, then end, keeping the input order of equal spans.
void sortSpans(std::vector<Span>& spans);
void sortSpans(std::span<Span> spans);
// Whether the spans are in that order already.
bool spansInOrder(const std::vector<Span>& spans);
bool spansInOrder(std::span<const Span> spans);

template <class OnRun>
void forEachRunOfSorted(std::span<const Span> sorted, const ContinuityContext& context, OnRun&& onRun) {
  if (sorted.empty()) return;
  std::size_t first = 0;
  std::int64_t start = sorted.front().start;
  std::int64_t end = sorted.front().end;
  // The days of the run together with the new span's day; when the span
  // opens a new run they are reset to its day alone.
  DaySet days{sorted.front().day};
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const Span& span = sorted[i];
    days.insert(span.day);
    if (isBridged(end, span.start, days, context)) {
      end = std::max(end, span.end);
    } else {
      onRun(first, i - first, start, end);
      days.reset(span.day);
      first = i;
      start = span.start;
      end = span.end;
    }
  }
  onRun(first, sorted.size() - first, start, end);
}

}  // namespace ContinuityRuns

}  // namespace orlune
