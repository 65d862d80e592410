#include "ui/history/chronology/history_activity_thread_builder.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "ui/history/chronology/history_non_stream_notes.h"

namespace orlune {

namespace {

constexpr LocalizedString kNoConnectedItems{"No connected items were detected today",
                                            "No connected items were detected today",
                                            "History chronology empty-state annotation"};
constexpr LocalizedString kCoverageUnavailable{
    "Recording coverage unavailable", "Recording coverage unavailable",
    "History chronology annotation when recording coverage is unknown"};

HistoryActivityThreadAnnotation dayNote(HistoryActivityThreadAnnotation::Kind kind,
                                        const LocalizedString& text, std::int64_t chronologyStart,
                                        const Localizer& localizer) {
  HistoryActivityThreadAnnotation note;
  note.kind = kind;
  note.text = localizer.text(text);
  note.accessibilityLabel = note.text;
  note.source = "chronology:" + std::to_string(chronologyStart);
  return note;
}

}  // namespace

HistoryActivityThreadAnnotation historyCoverageAnnotation(std::int64_t chronologyStart,
                                                          const Localizer& localizer) {
  return dayNote(HistoryActivityThreadAnnotation::Kind::coverageUnavailable, kCoverageUnavailable,
                 chronologyStart, localizer);
}

HistoryActivityThreadAnnotation historyNotSavedAnnotation(const RecordingSaveStatus& status,
                                                          const Localizer& localizer) {
  HistoryActivityThreadAnnotation note;
  note.kind = HistoryActivityThreadAnnotation::Kind::notSaved;
  const std::string headline = recordingSaveHeadline(status, localizer);
  const std::string detail = recordingSaveDetail(status, localizer);
  note.text = headline + "\n" + detail;
  note.accessibilityLabel = headline + " " + detail;
  note.source = "recording";
  return note;
}

HistoryActivityThreadAnnotation historyNoConnectedItemsAnnotation(std::int64_t chronologyStart,
                                                                  const Localizer& localizer) {
  return dayNote(HistoryActivityThreadAnnotation::Kind::noConnectedItems, kNoConnectedItems, chronologyStart,
                 localizer);
}

HistoryActivityThreadPresentation buildHistoryActivityThread(HistoryActivityThreadInputs inputs,
                                                             const Localizer& localizer) {
  if (inputs.blocks.empty()) return {};

  // 1. The blocks by start, end and identity; the identities' texts are
  // made only for the rare blocks of one start and end.
  const std::size_t count = inputs.blocks.size();
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Block& x = *inputs.blocks[a];
    const Block& y = *inputs.blocks[b];
    if (x.start != y.start) return x.start < y.start;
    if (x.end != y.end) return x.end < y.end;
    return historyBlockThreadIdentity(x) < historyBlockThreadIdentity(y);
  });
  std::vector<const Block*> blocks;
  blocks.reserve(count);
  for (std::size_t i : order) blocks.push_back(inputs.blocks[i]);

  // 3. The chronology.
  const std::int64_t chronologyStart = blocks.front()->start;
  std::int64_t latestEnd = blocks.front()->end;
  for (const Block* block : blocks) latestEnd = std::max(latestEnd, block->end);
  const std::int64_t chronologyEnd = std::max(latestEnd, chronologyStart);

  // 4. The blocks no shown stretch or meeting holds.
  // Their keys sorted in one list: a day's worth of keys without a node
  // each.
  std::vector<HistoryBlockThreadKey> covered;
  std::size_t held = 0;
  for (const StreamStretch& stretch : inputs.stretches) held += stretch.blocks.size();
  for (const HistoryMeeting& meeting : inputs.meetings) held += meeting.blocks.size();
  covered.reserve(held);
  for (const StreamStretch& stretch : inputs.stretches) {
    for (const Block& block : stretch.blocks) covered.push_back(HistoryBlockThreadKey::of(block));
  }
  for (const HistoryMeeting& meeting : inputs.meetings) {
    for (const Block& block : meeting.blocks) covered.push_back(HistoryBlockThreadKey::of(block));
  }
  const auto keyLess = [](const HistoryBlockThreadKey& a, const HistoryBlockThreadKey& b) {
    return std::tie(a.id, a.start, a.bundleID) < std::tie(b.id, b.start, b.bundleID);
  };
  std::sort(covered.begin(), covered.end(), keyLess);
  std::vector<const Block*> uncovered;
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::binary_search(covered.begin(), covered.end(), HistoryBlockThreadKey::of(*blocks[i]), keyLess))
      uncovered.push_back(blocks[i]);
  }

  // 5–8. Mode, gaps and notes.
  const bool noConnected = inputs.stretches.empty() && inputs.meetings.empty();
  const bool coverageUnknown = inputs.coverage == DayCoverage::Availability::unknown;
  std::vector<HistoryUnobservedInterval> gaps;
  if (coverageUnknown) {
    // The day-level coverage note stands for unobserved time of no known cause.
    std::vector<DayEvent> events;
    for (const DayEvent& event : inputs.dayEvents) {
      if (!(event.kind == DayEvent::Kind::unobserved && !event.cause)) events.push_back(event);
    }
    gaps = historyUnobservedIntervals(events, chronologyStart, chronologyEnd);
  } else {
    gaps = historyUnobservedIntervals(inputs.dayEvents, chronologyStart, chronologyEnd);
  }
  std::vector<HistoryActivityThreadAnnotation> notes =
      historyNonStreamAnnotations({blocks, uncovered, gaps, inputs.stretches, inputs.meetings,
                                   chronologyStart, chronologyEnd, inputs.coverage, noConnected},
                                  localizer);

  // 9. The items.
  HistoryActivityThread thread;
  thread.mode =
      noConnected ? HistoryActivityThread::Mode::noConnected : HistoryActivityThread::Mode::connected;
  thread.chronology = {chronologyStart, chronologyEnd};
  auto& items = thread.items;
  items.push_back(
      HistoryActivityThreadItem::endpoint({HistoryActivityThreadEndpoint::Kind::start, chronologyStart}));
  if (!noConnected) {
    if (coverageUnknown) {
      items.push_back(
          HistoryActivityThreadItem::annotation(historyCoverageAnnotation(chronologyStart, localizer)));
    }
    std::vector<std::pair<HistoryActivityThreadItem::SortKey, HistoryActivityThreadItem>> timed;
    timed.reserve(inputs.stretches.size() + inputs.meetings.size() + notes.size());
    for (std::size_t i = 0; i < inputs.stretches.size(); ++i) {
      auto item = HistoryActivityThreadItem::stream(inputs.stretches.shared(i));
      timed.emplace_back(item.sortKey(), std::move(item));
    }
    for (const HistoryMeeting& meeting : inputs.meetings) {
      auto item = HistoryActivityThreadItem::meeting(std::make_shared<const HistoryMeeting>(meeting));
      timed.emplace_back(item.sortKey(), std::move(item));
    }
    for (HistoryActivityThreadAnnotation& note : notes) {
      auto item = HistoryActivityThreadItem::annotation(std::move(note));
      timed.emplace_back(item.sortKey(), std::move(item));
    }
    // Two meetings of one start share an identity; the shorter comes first.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      const HistoryMeeting* x = a.second.asMeeting();
      const HistoryMeeting* y = b.second.asMeeting();
      return x != nullptr && y != nullptr && x->end < y->end;
    });
    for (auto& entry : timed) items.push_back(std::move(entry.second));
  } else {
    if (notes.empty()) {
      items.push_back(HistoryActivityThreadItem::annotation(
          historyNoConnectedItemsAnnotation(chronologyStart, localizer)));
    }
    if (coverageUnknown) {
      items.push_back(
          HistoryActivityThreadItem::annotation(historyCoverageAnnotation(chronologyStart, localizer)));
    }
    for (HistoryActivityThreadAnnotation& note : notes) {
      items.push_back(HistoryActivityThreadItem::annotation(std::move(note)));
    }
  }
  if (!inputs.isToday) {
    items.push_back(
        HistoryActivityThreadItem::endpoint({HistoryActivityThreadEndpoint::Kind::end, latestEnd}));
  } else if (inputs.notSaved) {
    items.push_back(
        HistoryActivityThreadItem::annotation(historyNotSavedAnnotation(*inputs.notSaved, localizer)));
  } else if (inputs.isRecording) {
    items.push_back(
        HistoryActivityThreadItem::endpoint({HistoryActivityThreadEndpoint::Kind::live, latestEnd}));
  }
  return {std::move(thread)};
}

}  // namespace orlune
