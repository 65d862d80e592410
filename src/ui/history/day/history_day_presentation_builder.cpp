#include "ui/history/day/history_day_presentation_builder.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "base/unicode_text.h"
#include "model/day/day_snapshot_sources.h"
#include "model/streams/stream_summary.h"
#include "ui/history/day/history_block_aggregation.h"

namespace orlune {

// The aggregations of the previous build, each with the closed blocks it was
// made of; a block list that starts with the same closed blocks reuses it.
class HistoryBlockAggregationMemo {
 public:
  HistoryBlockAggregation aggregate(const std::string& key, const std::vector<Block>& blocks,
                                    bool withEntities) {
    const std::size_t closed = !blocks.empty() && blocks.back().id == 0 ? blocks.size() - 1 : blocks.size();
    auto found = entries_.find(key);
    const bool reusable = found != entries_.end() && found->second.withEntities == withEntities &&
                          found->second.closed.size() == closed &&
                          std::equal(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(closed),
                                     found->second.closed.begin());
    if (!reusable) {
      Entry entry{std::vector<Block>(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(closed)),
                  HistoryBlockAggregation(withEntities), withEntities, true};
      for (const Block& block : entry.closed) entry.aggregation.add(block);
      found = entries_.insert_or_assign(key, std::move(entry)).first;
    }
    found->second.used = true;
    HistoryBlockAggregation aggregation = found->second.aggregation;
    for (std::size_t i = closed; i < blocks.size(); ++i) aggregation.add(blocks[i]);
    return aggregation;
  }

  void beginBuild() {
    for (auto& [key, entry] : entries_) entry.used = false;
  }
  // Forgets what the last build did not ask for.
  void endBuild() {
    std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
  }

 private:
  struct Entry {
    std::vector<Block> closed;
    HistoryBlockAggregation aggregation;
    bool withEntities = false;
    bool used = false;
  };
  std::unordered_map<std::string, Entry> entries_;
};

namespace {

constexpr std::size_t kCompactActivityCount = 5;

HistoryStretchDetail presentationDetailOf(const StreamStretch& stretch, const std::string& name,
                                          const HistoryBlockAggregation& aggregation) {
  HistoryStretchDetail detail;
  detail.identity = HistoryStretchIdentity{stretch.streamID, stretch.start};
  detail.name = name;
  detail.start = stretch.start;
  detail.end = stretch.end;
  detail.isOpen = stretch.isOpen;
  detail.activities =
      HistoryBlockAggregation::activityShares(aggregation.activities(), aggregation.totalMs());
  detail.summary = HistoryStretchSummary::of(aggregation, static_cast<int>(stretch.blocks.size()));
  detail.storyInput.totalMs = aggregation.totalMs();
  for (const auto& [activity, entry] : aggregation.activities())
    detail.storyInput.activityDurations.emplace(activity, entry.durationMs);
  if (const auto& entities = aggregation.entities()) {
    for (const auto& [entity, ms] : *entities) detail.storyInput.entityDurations.emplace(entity, ms);
  }
  detail.logEntries = HistoryLogEntries(stretch.blocks);
  return detail;
}

// The presentation with its aggregations made by `aggregate` (key, blocks,
// with entities): the plain build makes each afresh, the builder reuses.
using PresentationAggregator =
    std::function<HistoryBlockAggregation(const std::string&, const std::vector<Block>&, bool)>;

HistoryDayPresentation assemblePresentation(const std::string& day, std::vector<Block> blocks,
                                            const HistoryDayPresentationSources& sources,
                                            const Localizer& localizer, const PresentationAggregator* reuse) {
  HistoryDayPresentation presentation;
  presentation.day = day;
  presentation.blockCount = static_cast<int>(blocks.size());

  // The day's aggregation comes first: the meetings take the blocks over.
  std::optional<HistoryBlockAggregation> dayAggregation;
  if (reuse != nullptr) dayAggregation = (*reuse)(std::string(), blocks, false);

  HistoryMeeting::Split split =
      HistoryMeeting::build(day, std::move(blocks), sources.meetingSpans, sources.streams, sources.ownership);

  std::vector<StreamStretch> stretches =
      StreamStretches::build(day, split.outside, sources.streams, sources.ownership);
  for (StreamStretch& stretch : stretches) {
    if (stretch.trackedMs >= StreamStretches::kSignificantTrackedMs)
      presentation.presentableStretches.push_back(std::move(stretch));
  }

  // The first summary of a stream names it.
  std::unordered_map<std::int64_t, const std::string*> names;
  for (const StreamSummary& stream : sources.streams) names.emplace(stream.id, &stream.name);

  std::string dayAggregationKey;
  if (!dayAggregation) {
    const bool wholeDayStretch =
        presentation.presentableStretches.size() == 1 &&
        static_cast<int>(presentation.presentableStretches.front().blocks.size()) == presentation.blockCount;
    if (wholeDayStretch) {
      const StreamStretch& only = presentation.presentableStretches.front();
      dayAggregation = HistoryBlockAggregation(only.blocks, true);
      dayAggregationKey = historyStretchKey(only.streamID, only.start);
    } else {
      dayAggregation.emplace(false);
      // Every block of the day, whichever meeting took it: no total of the
      // aggregation depends on the order its blocks are added in.
      for (const HistoryMeeting& meeting : split.meetings) {
        for (const Block& block : meeting.blocks) dayAggregation->add(block);
      }
      for (const Block& block : split.outside) dayAggregation->add(block);
    }
  }

  auto addDetail = [&](const StreamStretch& stretch) {
    const auto name = names.find(stretch.streamID);
    if (name == names.end()) return;
    const std::string key = historyStretchKey(stretch.streamID, stretch.start);
    if (reuse != nullptr) {
      presentation.stretchDetails.push_back(
          presentationDetailOf(stretch, *name->second, (*reuse)(key, stretch.blocks, true)));
    } else if (!dayAggregationKey.empty() && key == dayAggregationKey) {
      presentation.stretchDetails.push_back(presentationDetailOf(stretch, *name->second, *dayAggregation));
    } else {
      presentation.stretchDetails.push_back(
          presentationDetailOf(stretch, *name->second, HistoryBlockAggregation(stretch.blocks, true)));
    }
  };
  for (const StreamStretch& stretch : presentation.presentableStretches) addDetail(stretch);
  for (const HistoryMeeting& meeting : split.meetings) {
    for (const StreamStretch& stretch : meeting.embeddedStretches) addDetail(stretch);
  }

  presentation.streams = historyDayStreams(presentation.stretchDetails);
  presentation.activities = dayAggregation->activityShares();
  if (presentation.activities.size() > kCompactActivityCount) {
    presentation.compactActivities.assign(presentation.activities.begin(),
                                          presentation.activities.begin() + kCompactActivityCount);
  } else {
    presentation.compactActivities = presentation.activities;
  }
  auto contributions = dayAggregation->contributions();
  presentation.browserContributions = std::move(contributions.browsers);
  presentation.appContributions = std::move(contributions.apps);
  presentation.totalRecordedMs = dayAggregation->totalMs();
  presentation.firstStart = dayAggregation->firstStart();
  presentation.lastEnd = dayAggregation->lastEnd();
  presentation.meetings = std::move(split.meetings);
  presentation.streamInsights = historyStreamInsights(presentation.streams, presentation.stretchDetails,
                                                      sources.weeklyStreams, localizer);
  return presentation;
}

}  // namespace

std::vector<HistoryDayStream> historyDayStreams(const std::vector<HistoryStretchDetail>& details) {
  std::vector<HistoryDayStream> streams;
  std::unordered_map<std::int64_t, std::size_t> indexByStream;
  for (const HistoryStretchDetail& detail : details) {
    auto [found, inserted] = indexByStream.emplace(detail.identity.streamID, streams.size());
    if (inserted)
      streams.push_back(HistoryDayStream{detail.identity.streamID, detail.name, 0, detail.start, {}});
    HistoryDayStream& stream = streams[found->second];
    stream.durationMs += detail.summary.durationMs;
    stream.earliestStart = std::min(stream.earliestStart, detail.start);
    stream.stretchIdentities.push_back(detail.identity);
  }
  std::sort(streams.begin(), streams.end(), [](const HistoryDayStream& a, const HistoryDayStream& b) {
    if (a.durationMs != b.durationMs) return a.durationMs > b.durationMs;
    if (a.earliestStart != b.earliestStart) return a.earliestStart < b.earliestStart;
    if (const int byName = nfcCompare(a.name, b.name); byName != 0) return byName < 0;
    return a.streamID < b.streamID;
  });
  return streams;
}

HistoryDayPresentation buildHistoryDayPresentation(const std::string& day, std::vector<Block> blocks,
                                                   const HistoryDayPresentationSources& sources,
                                                   const Localizer& localizer) {
  return assemblePresentation(day, std::move(blocks), sources, localizer, nullptr);
}

HistoryDayPresentationBuilder::HistoryDayPresentationBuilder()
    : memo_(std::make_unique<HistoryBlockAggregationMemo>()) {}

HistoryDayPresentationBuilder::~HistoryDayPresentationBuilder() = default;

HistoryDayPresentation HistoryDayPresentationBuilder::build(const std::string& day, std::vector<Block> blocks,
                                                            const HistoryDayPresentationSources& sources,
                                                            const Localizer& localizer) {
  memo_->beginBuild();
  const PresentationAggregator reuse = [this](const std::string& key, const std::vector<Block>& list,
                                              bool withEntities) {
    return memo_->aggregate(key, list, withEntities);
  };
  HistoryDayPresentation presentation =
      assemblePresentation(day, std::move(blocks), sources, localizer, &reuse);
  memo_->endBuild();
  return presentation;
}

}  // namespace orlune
