#include "ui/history/chronology/history_non_stream_notes.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "ui/history/chronology/history_thread_summary_lines.h"

namespace orlune {

namespace {

std::string_view causeText(const std::optional<UnobservedCause>& cause) {
  return cause ? rawValue(*cause) : "";
}

struct OrderedFragment {
  HistoryNonStreamFragment fragment;
  std::string id;
};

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
  std::vector<OrderedFragment> fragments;
  fragments.reserve(inputs.uncovered.size() + inputs.unobserved.size() + 8);
  for (const Block* block : inputs.uncovered) {
    fragments.push_back({HistoryNonStreamFragment::activity(*block), historyBlockThreadIdentity(*block)});
  }
  if (inputs.coverage == DayCoverage::Availability::known) {
    for (const DayCoverage::Interval& interval : historyIdleIntervals(
             inputs.chronologyStart, inputs.chronologyEnd, inputs.blocks, inputs.unobserved)) {
      const bool insideMeeting =
          std::any_of(inputs.meetings.begin(), inputs.meetings.end(),
                      [&](const auto& m) { return m.start <= interval.start && interval.end <= m.end; });
      if (insideMeeting) continue;
      auto fragment = HistoryNonStreamFragment::idle(interval);
      fragments.push_back({fragment, fragment.id()});
    }
  }
  for (const HistoryUnobservedInterval& interval : inputs.unobserved) {
    auto fragment = HistoryNonStreamFragment::unobserved(interval);
    fragments.push_back({fragment, fragment.id()});
  }
  std::sort(fragments.begin(), fragments.end(), [](const OrderedFragment& a, const OrderedFragment& b) {
    if (a.fragment.start != b.fragment.start) return a.fragment.start < b.fragment.start;
    if (a.fragment.end != b.fragment.end) return a.fragment.end < b.fragment.end;
    return a.id < b.id;
  });

  std::vector<HistoryActivityThreadAnnotation> notes;
  if (inputs.noConnected) {
    std::vector<HistoryNonStreamFragment> all;
    all.reserve(fragments.size());
    for (const OrderedFragment& f : fragments) all.push_back(f.fragment);
    if (auto note = historyThreadSummaryAnnotation(all, true, false, localizer))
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
  std::vector<std::size_t> enclosing;
  for (const OrderedFragment& f : fragments) {
    const auto preceding = static_cast<std::int64_t>(
        std::upper_bound(starts.begin(), starts.end(), f.fragment.start) - starts.begin());
    enclosing.clear();
    for (std::size_t i = 0; i < inputs.stretches.size(); ++i) {
      const StreamStretch& stretch = inputs.stretches[i];
      if (stretch.start < f.fragment.start && f.fragment.end < stretch.end) enclosing.push_back(i);
    }
    const bool inside = !enclosing.empty();
    auto [at, added] = groupIndex.try_emplace(GroupKey{preceding, enclosing}, groups.size());
    if (added) groups.push_back({inside, {}});
    groups[at->second].second.push_back(f.fragment);
  }
  for (const auto& [inside, group] : groups) {
    if (auto note = historyThreadSummaryAnnotation(group, false, inside, localizer))
      notes.push_back(std::move(*note));
  }
  return notes;
}

}  // namespace orlune
