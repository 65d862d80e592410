#include "ui/history/chronology/history_non_stream_notes.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

#include "ui/history/chronology/history_thread_summary_lines.h"

namespace orlune {

namespace {

std::string_view causeText(const std::optional<UnobservedCause>& cause) {
  return cause ? rawValue(*cause) : "";
}

}  // namespace

std::vector<HistoryUnobservedInterval> historyUnobservedIntervals(const std::vector<DayEvent>& events,
                                                                  std::int64_t chronologyStart,
                                                                  std::int64_t chronologyEnd) {
  std::vector<HistoryUnobservedInterval> kept;
  for (const DayEvent& event : events) {
    if (event.kind != DayEvent::Kind::unobserved) continue;
    const std::int64_t start = std::max(event.start, chronologyStart);
    const std::int64_t end = std::min(event.end, chronologyEnd);
    if (start < end) kept.push_back({start, end, event.cause});
  }
  std::sort(kept.begin(), kept.end(),
            [](const HistoryUnobservedInterval& a, const HistoryUnobservedInterval& b) {
              if (a.start != b.start) return a.start < b.start;
              if (a.end != b.end) return a.end < b.end;
              return causeText(a.cause) < causeText(b.cause);
            });
  std::vector<HistoryUnobservedInterval> merged;
  merged.reserve(kept.size());
  for (HistoryUnobservedInterval interval : kept) {
    if (merged.empty()) {
      merged.push_back(interval);
      continue;
    }
    HistoryUnobservedInterval& last = merged.back();
    if (interval.cause == last.cause && interval.start <= last.end) {
      last.end = std::max(last.end, interval.end);
      continue;
    }
    interval.start = std::max(interval.start, last.end);
    if (interval.start < interval.end) merged.push_back(interval);
  }
  return merged;
}

std::vector<DayCoverage::Interval> historyIdleIntervals(
    std::int64_t chronologyStart, std::int64_t chronologyEnd, const std::vector<const Block*>& blocks,
    const std::vector<HistoryUnobservedInterval>& unobserved) {
  if (chronologyStart >= chronologyEnd) return {};
  std::vector<DayCoverage::Interval> spans;
  spans.reserve(blocks.size() + unobserved.size());
  auto add = [&](std::int64_t start, std::int64_t end) {
    start = std::max(start, chronologyStart);
    end = std::min(end, chronologyEnd);
    if (start < end) spans.push_back({start, end});
  };
  for (const Block* block : blocks) add(block->start, block->end);
  for (const HistoryUnobservedInterval& interval : unobserved) add(interval.start, interval.end);
  return DayCoverage::subtract({{chronologyStart, chronologyEnd}}, DayCoverage::merge(std::move(spans)));
}

std::vector<HistoryActivityThreadAnnotation> historyNonStreamAnnotations(
    const HistoryNonStreamNoteInputs& inputs, const Localizer& localizer) {
  std::vector<HistoryNonStreamFragment> fragments;
  fragments.reserve(inputs.uncovered.size() + inputs.unobserved.size() + 8);
  for (const Block* block : inputs.uncovered) fragments.push_back(HistoryNonStreamFragment::activity(*block));
  if (inputs.coverage == DayCoverage::Availability::known) {
    for (const DayCoverage::Interval& interval : historyIdleIntervals(
             inputs.chronologyStart, inputs.chronologyEnd, inputs.blocks, inputs.unobserved)) {
      const bool insideMeeting =
          std::any_of(inputs.meetings.begin(), inputs.meetings.end(),
                      [&](const auto& m) { return m.start <= interval.start && interval.end <= m.end; });
      if (insideMeeting) continue;
      fragments.push_back(HistoryNonStreamFragment::idle(interval));
    }
  }
  for (const HistoryUnobservedInterval& interval : inputs.unobserved)
    fragments.push_back(HistoryNonStreamFragment::unobserved(interval));
  // By start, end and identity; the identities are made only for the rare
  // fragments of one start and end.
  std::sort(fragments.begin(), fragments.end(),
            [](const HistoryNonStreamFragment& a, const HistoryNonStreamFragment& b) {
              if (a.start != b.start) return a.start < b.start;
              if (a.end != b.end) return a.end < b.end;
              return a.id() < b.id();
            });

  std::vector<HistoryActivityThreadAnnotation> notes;
  if (inputs.noConnected) {
    if (auto note = historyThreadSummaryAnnotation(fragments, true, false, localizer))
      notes.push_back(std::move(*note));
    return notes;
  }

  // A fragment's place: how many stretches and meetings start at or before
  // it, and which stretches strictly enclose it.
  std::vector<std::int64_t> starts;
  starts.reserve(inputs.stretches.size() + inputs.meetings.size());
  for (const StreamStretch& stretch : inputs.stretches) starts.push_back(stretch.start);
  for (const HistoryMeeting& meeting : inputs.meetings) starts.push_back(meeting.start);
  std::sort(starts.begin(), starts.end());

  // Stretches are told apart by their place in the list: equal sets of
  // enclosing stretches give equal index lists, which compare cheaply.
  using GroupKey = std::pair<std::int64_t, std::vector<std::size_t>>;
  std::map<GroupKey, std::size_t> groupIndex;
  std::vector<std::pair<bool, std::vector<HistoryNonStreamFragment>>> groups;  // inside a stretch, fragments
  // The fragments come by start: a sweep keeps the stretches that start
  // before the fragment and may still enclose it or a later one (in list
  // order), instead of trying every stretch for every fragment. A stretch
  // that ends by a fragment's start encloses no later fragment; when a
  // fragment ends before it starts or the stretches are not by start, every
  // stretch is tried.
  const bool ordered =
      std::all_of(fragments.begin(), fragments.end(),
                  [](const HistoryNonStreamFragment& f) { return f.start <= f.end; }) &&
      std::is_sorted(inputs.stretches.begin(), inputs.stretches.end(),
                     [](const StreamStretch& a, const StreamStretch& b) { return a.start < b.start; });
  const std::size_t stretchCount = inputs.stretches.size();
  // The candidates' ends beside their places, in list order: the sweep
  // reads them without going to each stretch, and drops the ended ones
  // only once one of them has ended.
  std::vector<std::pair<std::int64_t, std::size_t>> candidates;
  std::int64_t soonestEnd = std::numeric_limits<std::int64_t>::max();
  std::size_t nextStretch = 0;
  std::vector<std::size_t> enclosing;
  GroupKey key;
  std::size_t group = 0;
  for (const HistoryNonStreamFragment& f : fragments) {
    const auto preceding =
        static_cast<std::int64_t>(std::upper_bound(starts.begin(), starts.end(), f.start) - starts.begin());
    enclosing.clear();
    if (ordered) {
      for (; nextStretch < stretchCount && inputs.stretches[nextStretch].start < f.start; ++nextStretch) {
        const std::int64_t end = inputs.stretches[nextStretch].end;
        candidates.emplace_back(end, nextStretch);
        soonestEnd = std::min(soonestEnd, end);
      }
      if (soonestEnd <= f.start) {
        std::erase_if(candidates, [&](const auto& candidate) { return candidate.first <= f.start; });
        soonestEnd = std::numeric_limits<std::int64_t>::max();
        for (const auto& candidate : candidates) soonestEnd = std::min(soonestEnd, candidate.first);
      }
      // Every candidate starts before the fragment: it started before this
      // one or an earlier one, and the fragments come by start.
      for (const auto& [end, i] : candidates) {
        if (f.end < end) enclosing.push_back(i);
      }
    } else {
      for (std::size_t i = 0; i < stretchCount; ++i) {
        const StreamStretch& stretch = inputs.stretches[i];
        if (stretch.start < f.start && f.end < stretch.end) enclosing.push_back(i);
      }
    }
    // Neighbours mostly share their place: the last group found serves.
    if (groups.empty() || key.first != preceding || key.second != enclosing) {
      key.first = preceding;
      key.second = enclosing;
      auto [at, added] = groupIndex.try_emplace(key, groups.size());
      if (added) groups.push_back({!enclosing.empty(), {}});
      group = at->second;
    }
    groups[group].second.push_back(f);
  }
  for (const auto& [inside, group] : groups) {
    if (auto note = historyThreadSummaryAnnotation(group, false, inside, localizer))
      notes.push_back(std::move(*note));
  }
  return notes;
}

}  // namespace orlune
