#include "ui/history/day/history_stream_sentences.h"

#include "model/streams/stream_summary.h"

namespace orlune {

namespace {

constexpr LocalizedString kContextOneItemOneDay{"A stream connecting 1 work item on this observed day.",
                                                "A stream connecting 1 work item on this observed day.",
                                                "History stream context for a stream seen on one day"};
constexpr LocalizedString kContextOneItemDays{
    "A recurring stream connecting 1 work item across %lld observed days.",
    "A recurring stream connecting 1 work item across %lld observed days.",
    "History stream context. Placeholder: observed day count, always 2 or more"};
constexpr LocalizedString kContextItemsOneDay{
    "A stream connecting %lld work items on this observed day.",
    "A stream connecting %lld work items on this observed day.",
    "History stream context for a stream seen on one day. Placeholder: work item count"};
constexpr LocalizedString kContextItemsDays{
    "A recurring stream connecting %lld work items across %lld observed days.",
    "A recurring stream connecting %lld work items across %lld observed days.",
    "History stream context. Placeholders: work item count, observed day count (2 or more)"};

constexpr LocalizedString kClosingOneTask{"This card brings together 1 recorded task.",
                                          "This card brings together 1 recorded task.",
                                          "History stream card closing sentence for one recorded task"};
constexpr LocalizedString kClosingTasks{
    "This card brings together %lld recorded tasks.", "This card brings together %lld recorded tasks.",
    "History stream card closing sentence. Placeholder: recorded task count"};

}  // namespace

std::string streamContextSentence(const StreamSummary& stream, std::int64_t observedDays,
                                  const Localizer& localizer) {
  if (stream.summaryOverride && !stream.summaryOverride->empty()) return *stream.summaryOverride;
  if (stream.itemCount == 1) {
    return observedDays < 2 ? localizer.text(kContextOneItemOneDay)
                            : localizer.format(kContextOneItemDays, {observedDays});
  }
  return observedDays < 2 ? localizer.format(kContextItemsOneDay, {stream.itemCount})
                          : localizer.format(kContextItemsDays, {stream.itemCount, observedDays});
}

SummarySegments closingSentenceSegments(SummarySegments segments, std::int64_t recordedTasks,
                                        const Localizer& localizer) {
  std::string sentence =
      recordedTasks == 1 ? localizer.text(kClosingOneTask) : localizer.format(kClosingTasks, {recordedTasks});
  if (!segments.empty()) sentence.insert(sentence.begin(), ' ');
  segments.push_back(SummarySegment::plain(std::move(sentence)));
  return segments;
}

}  // namespace orlune
