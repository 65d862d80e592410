#include "ui/history/day/history_day_presentation_builder.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/unicode_text.h"
#include "model/day/day_snapshot_sources.h"
#include "model/day/history_block_aggregation.h"
#include "model/streams/continuity_runs.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"

namespace orlune {

namespace {

constexpr std::size_t kCompactActivityCount = 5;
constexpr ContinuityRuns::DayNumber kPresentationSpanDay = 0;

bool isHistoryMeetingBlock(const Block& block) { return block.workType && *block.workType == "Meeting"; }

HistoryStretchDetail presentationDetailOf(const std::shared_ptr<const StreamStretch>& shared,
                                          const std::string& name,
                                          const HistoryBlockAggregation& aggregation) {
  const StreamStretch& stretch = *shared;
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
  // The log reads the stretch's own blocks.
  detail.logEntries = HistoryLogEntries(std::shared_ptr<const std::vector<Block>>(shared, &shared->blocks));
  return detail;
}

// A stream's stretch while its blocks are gathered: the blocks in the given
// order, the latest end and the tracked time (saturating).
void growPresentationStretch(StreamStretch& stretch, Block block) {
  std::int64_t sum = 0;
  stretch.trackedMs = __builtin_add_overflow(stretch.trackedMs, block.durationMs, &sum)
                          ? (block.durationMs > 0 ? std::numeric_limits<std::int64_t>::max()
                                                  : std::numeric_limits<std::int64_t>::min())
                          : sum;
  if (stretch.blocks.empty()) {
    stretch.start = block.start;
    stretch.end = block.end;
  } else {
    stretch.end = std::max(stretch.end, block.end);
  }
  stretch.isOpen = stretch.isOpen || block.id == 0;
  stretch.blocks.push_back(std::move(block));
}

bool presentationStretchPrecedes(const StreamStretch& a, const StreamStretch& b) {
  if (a.start != b.start) return a.start < b.start;
  return a.streamID < b.streamID;
}

}  // namespace

// What a day's blocks come to before its open block is added: the meetings,
// the stretches of the blocks outside them with their aggregations and
// details, and the day's aggregation. The builder keeps it with the inputs
// it was made of, to reuse while they stay equal.
class HistoryDayPresentationState {
 public:
  struct Stretch {
    std::shared_ptr<const StreamStretch> stretch;
    std::optional<HistoryBlockAggregation> aggregation;  // with entities; kept for named streams
    std::optional<HistoryStretchDetail> detail;          // significant stretches of named streams
  };

  // `keep`: the blocks and sources are kept to compare later inputs with;
  // otherwise the blocks are moved into the stretches and meetings.
  HistoryDayPresentationState(const std::string& day, std::vector<Block> blocks,
                              const HistoryDayPresentationSources& sources, bool keep)
      : day_(day), dayAggregation_(false) {
    for (const StreamSummary& stream : sources.streams) {
      names_.emplace(stream.id, stream.name);
      streamIDs_.insert(stream.id);
    }
    blockCount_ = blocks.size();
    for (const Block& block : blocks) {
      dayAggregation_.add(block);
      latestStart_ = std::max(latestStart_, block.start);
    }
    meetings_ = HistoryMeeting::outlines(blocks, sources.meetingSpans);

    // Which meeting takes each block; the blocks outside all of them lay out
    // the recorded activity that bridges a stretch's holes.
    constexpr std::size_t kOutside = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> holders(blocks.size(), kOutside);
    spans_.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (const auto holder = HistoryMeeting::holderOf(meetings_, blocks[i])) {
        holders[i] = *holder;
      } else {
        spans_.push_back(ContinuityRuns::Span{blocks[i].start, blocks[i].end, kPresentationSpanDay});
      }
    }

    const auto take = [keep](Block& block) { return keep ? Block(block) : std::move(block); };
    std::unordered_map<std::int64_t, StreamStretch> open;
    std::vector<StreamStretch> closed;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      Block& block = blocks[i];
      if (holders[i] != kOutside) {
        meetings_[holders[i]].blocks.push_back(take(block));
        continue;
      }
      const auto owner = ownerOf(block, sources.ownership);
      if (!owner) continue;
      auto [at, added] = open.try_emplace(*owner);
      StreamStretch& stretch = at->second;
      if (added) {
        stretch.streamID = *owner;
        stretch.day = day;
      } else if (breaks(stretch.end, block.start)) {
        closed.push_back(std::move(stretch));
        stretch = StreamStretch{};
        stretch.streamID = *owner;
        stretch.day = day;
      }
      growPresentationStretch(stretch, take(block));
    }
    for (auto& [stream, stretch] : open) closed.push_back(std::move(stretch));
    std::sort(closed.begin(), closed.end(), presentationStretchPrecedes);

    stretches_.reserve(closed.size());
    for (StreamStretch& stretch : closed) {
      Stretch entry{std::make_shared<const StreamStretch>(std::move(stretch)), std::nullopt, std::nullopt};
      const auto name = names_.find(entry.stretch->streamID);
      const bool significant = entry.stretch->trackedMs >= StreamStretches::kSignificantTrackedMs;
      if (name != names_.end() && (keep || significant)) {
        entry.aggregation.emplace(entry.stretch->blocks, true);
        if (significant) entry.detail = presentationDetailOf(entry.stretch, name->second, *entry.aggregation);
      }
      lastStretchOfStream_[entry.stretch->streamID] = stretches_.size();
      stretches_.push_back(std::move(entry));
    }

    meetingDetails_.resize(meetings_.size());
    for (std::size_t i = 0; i < meetings_.size(); ++i) {
      meetings_[i].deriveFromBlocks(day, sources.streams, sources.ownership);
      meetingDetails_[i] = meetingDetailsOf(meetings_[i]);
    }

    if (keep) {
      blocks_ = std::move(blocks);
      streamNames_ = streamNamesOf(sources.streams);
      // Of the ownership, only who owned each block's thing counts.
      owners_.reserve(blocks_.size());
      for (const Block& block : blocks_) owners_.push_back(rawOwnerOf(block, sources.ownership));
      meetingSpans_ = sources.meetingSpans;
    }
  }

  enum class Match { same, extended, different };

  // How these blocks and sources relate to the ones the state was made of (a
  // kept state only): the same; the same followed by blocks that append
  // (each one that canFollow the ones before it); or different. Of the
  // streams only their ids and names count, not their totals, which change
  // with every stored block.
  Match match(const std::string& day, const std::vector<Block>& blocks,
              const HistoryDayPresentationSources& sources) const {
    if (day_ != day || blocks.size() < blocks_.size() || meetingSpans_ != sources.meetingSpans ||
        !sameStreamNames(sources.streams))
      return Match::different;
    if (!std::equal(blocks_.begin(), blocks_.end(), blocks.begin())) return Match::different;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (rawOwnerOf(blocks_[i], sources.ownership) != owners_[i]) return Match::different;
    }
    if (blocks.size() == blocks_.size()) return Match::same;
    std::int64_t latest = latestStart_;
    for (std::size_t i = blocks_.size(); i < blocks.size(); ++i) {
      if (blocks[i].start < latest || isHistoryMeetingBlock(blocks[i])) return Match::different;
      latest = blocks[i].start;
    }
    return Match::extended;
  }

  // Adds the blocks after the state's ones (those `match` found extending),
  // as a state made of all of them would hold them.
  void extend(const std::vector<Block>& blocks, const HistoryDayPresentationSources& sources) {
    for (std::size_t i = blocks_.size(); i < blocks.size(); ++i) append(blocks[i], sources);
  }

  const std::vector<Block>& blocks() const { return blocks_; }

  // Whether a block after all of the state's can be added on its own: it
  // starts no earlier than any of them and opens no meeting.
  bool canFollow(const Block& block) const {
    return block.start >= latestStart_ && !isHistoryMeetingBlock(block);
  }

  // The presentation of the state's blocks and then `last`, when given (one
  // that canFollow). `consume` moves the state's parts into the result.
  HistoryDayPresentation present(const std::optional<Block>& last,
                                 const HistoryDayPresentationSources& sources, const Localizer& localizer,
                                 bool consume) {
    HistoryDayPresentation presentation;
    presentation.day = day_;
    presentation.blockCount = static_cast<int>(blockCount_ + (last ? 1 : 0));

    std::optional<HistoryBlockAggregation> grownDay;
    if (last) {
      grownDay.emplace(dayAggregation_);
      grownDay->add(*last);
    }
    const HistoryBlockAggregation& dayAggregation = grownDay ? *grownDay : dayAggregation_;

    std::vector<HistoryMeeting> meetings = consume ? std::move(meetings_) : meetings_;
    std::vector<std::vector<HistoryStretchDetail>> meetingDetails =
        consume ? std::move(meetingDetails_) : meetingDetails_;

    // The stretch the last block joins or opens, and where it goes.
    std::optional<Growth> growth;
    if (last) {
      if (const auto holder = HistoryMeeting::holderOf(meetings, *last)) {
        meetings[*holder].blocks.push_back(*last);
        meetings[*holder].deriveFromBlocks(day_, sources.streams, sources.ownership);
        meetingDetails[*holder] = meetingDetailsOf(meetings[*holder]);
      } else if (const auto owner = ownerOf(*last, sources.ownership)) {
        growth = growthOf(*last, *owner);
      }
    }
    Stretch* grown = growth ? &growth->entry : nullptr;
    const std::size_t grownAt = growth ? growth->at : 0;
    const bool grownReplaces = growth && growth->replaces;

    presentation.presentableStretches.reserve(stretches_.size() + 1);
    presentation.stretchDetails.reserve(stretches_.size() + 1 + meetings.size());
    const auto present = [&](Stretch& entry, bool fresh) {
      if (entry.stretch->trackedMs < StreamStretches::kSignificantTrackedMs) return;
      presentation.presentableStretches.push_back(entry.stretch);
      const auto name = names_.find(entry.stretch->streamID);
      if (name == names_.end()) return;
      if (fresh || !entry.detail) {
        presentation.stretchDetails.push_back(
            presentationDetailOf(entry.stretch, name->second, *entry.aggregation));
      } else {
        presentation.stretchDetails.push_back(consume ? std::move(*entry.detail) : *entry.detail);
      }
    };
    for (std::size_t i = 0; i <= stretches_.size(); ++i) {
      if (grown && i == grownAt) present(*grown, true);
      if (i == stretches_.size()) break;
      if (grown && grownReplaces && i == grownAt) continue;
      present(stretches_[i], false);
    }
    for (auto& details : meetingDetails) {
      for (HistoryStretchDetail& detail : details) presentation.stretchDetails.push_back(std::move(detail));
    }

    presentation.streams = historyDayStreams(presentation.stretchDetails);
    presentation.activities = dayAggregation.activityShares();
    if (presentation.activities.size() > kCompactActivityCount) {
      presentation.compactActivities.assign(presentation.activities.begin(),
                                            presentation.activities.begin() + kCompactActivityCount);
    } else {
      presentation.compactActivities = presentation.activities;
    }
    auto contributions = dayAggregation.contributions();
    presentation.browserContributions = std::move(contributions.browsers);
    presentation.appContributions = std::move(contributions.apps);
    presentation.totalRecordedMs = dayAggregation.totalMs();
    presentation.firstStart = dayAggregation.firstStart();
    presentation.lastEnd = dayAggregation.lastEnd();
    presentation.meetings = std::move(meetings);
    presentation.streamInsights = historyStreamInsights(presentation.streams, presentation.stretchDetails,
                                                        sources.weeklyStreams, localizer);
    return presentation;
  }

 private:
  // The stretch a block joins (its stream's last one, unless the hole before
  // it breaks it) or opens, grown by it, and where it goes among stretches_.
  struct Growth {
    Stretch entry;
    std::size_t at = 0;
    bool replaces = false;  // the joined stretch at `at`
  };
  Growth growthOf(const Block& block, std::int64_t owner) const {
    Growth growth;
    const auto previous = lastStretchOfStream_.find(owner);
    StreamStretch stretch;
    HistoryBlockAggregation aggregation(true);
    if (previous != lastStretchOfStream_.end() &&
        !breaks(stretches_[previous->second].stretch->end, block.start)) {
      const Stretch& joined = stretches_[previous->second];
      stretch = *joined.stretch;
      if (joined.aggregation) aggregation = *joined.aggregation;
      growth.at = previous->second;
      growth.replaces = true;
    } else {
      stretch.streamID = owner;
      stretch.day = day_;
      StreamStretch probe;
      probe.streamID = owner;
      probe.start = block.start;
      growth.at = static_cast<std::size_t>(
          std::upper_bound(stretches_.begin(), stretches_.end(), probe,
                           [](const StreamStretch& value, const Stretch& entry) {
                             return presentationStretchPrecedes(value, *entry.stretch);
                           }) -
          stretches_.begin());
    }
    growPresentationStretch(stretch, block);
    aggregation.add(block);
    growth.entry = Stretch{std::make_shared<const StreamStretch>(std::move(stretch)), std::move(aggregation),
                           std::nullopt};
    return growth;
  }

  // Adds one block that canFollow the state's blocks to a kept state.
  void append(const Block& block, const HistoryDayPresentationSources& sources) {
    ++blockCount_;
    dayAggregation_.add(block);
    latestStart_ = std::max(latestStart_, block.start);
    if (const auto holder = HistoryMeeting::holderOf(meetings_, block)) {
      meetings_[*holder].blocks.push_back(block);
      meetings_[*holder].deriveFromBlocks(day_, sources.streams, sources.ownership);
      meetingDetails_[*holder] = meetingDetailsOf(meetings_[*holder]);
    } else {
      spans_.push_back(ContinuityRuns::Span{block.start, block.end, kPresentationSpanDay});
      if (const auto owner = ownerOf(block, sources.ownership)) {
        Growth growth = growthOf(block, *owner);
        Stretch& entry = growth.entry;
        const auto name = names_.find(*owner);
        if (name == names_.end()) {
          entry.aggregation.reset();
        } else if (entry.stretch->trackedMs >= StreamStretches::kSignificantTrackedMs) {
          entry.detail = presentationDetailOf(entry.stretch, name->second, *entry.aggregation);
        }
        if (growth.replaces) {
          stretches_[growth.at] = std::move(entry);
        } else {
          stretches_.insert(stretches_.begin() + static_cast<std::ptrdiff_t>(growth.at), std::move(entry));
          for (auto& [stream, at] : lastStretchOfStream_) {
            if (at >= growth.at) ++at;
          }
        }
        lastStretchOfStream_[*owner] = growth.at;
      }
    }
    blocks_.push_back(block);
    owners_.push_back(rawOwnerOf(block, sources.ownership));
  }

  using StreamNames = std::vector<std::pair<std::int64_t, std::string>>;
  static StreamNames streamNamesOf(const std::vector<StreamSummary>& streams) {
    StreamNames names;
    names.reserve(streams.size());
    for (const StreamSummary& stream : streams) names.emplace_back(stream.id, stream.name);
    return names;
  }
  bool sameStreamNames(const std::vector<StreamSummary>& streams) const {
    return std::equal(streamNames_.begin(), streamNames_.end(), streams.begin(), streams.end(),
                      [](const auto& kept, const StreamSummary& stream) {
                        return kept.first == stream.id && kept.second == stream.name;
                      });
  }

  static std::optional<std::int64_t> rawOwnerOf(const Block& block,
                                                const StreamOwnershipSnapshot& ownership) {
    if (!block.thingID) return std::nullopt;
    return ownership.owner(*block.thingID, block.start, block.end);
  }

  // The listed stream that owned the block's thing over its span, or none.
  std::optional<std::int64_t> ownerOf(const Block& block, const StreamOwnershipSnapshot& ownership) const {
    if (!block.thingID) return std::nullopt;
    auto owner = ownership.owner(*block.thingID, block.start, block.end);
    if (!owner || !streamIDs_.contains(*owner)) return std::nullopt;
    return owner;
  }

  // Whether the hole from `from` to `to` breaks a stretch: more than an hour
  // that the activity outside the meetings does not bridge.
  bool breaks(std::int64_t from, std::int64_t to) const {
    if (to <= from || static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) <=
                          static_cast<std::uint64_t>(ContinuityRuns::maxBridgeGapMs)) {
      return false;
    }
    return !ContinuityRuns::isBridgedBySpans(from, to, ContinuityRuns::DaySet{kPresentationSpanDay}, spans_);
  }

  std::vector<HistoryStretchDetail> meetingDetailsOf(const HistoryMeeting& meeting) const {
    std::vector<HistoryStretchDetail> details;
    for (const StreamStretch& stretch : meeting.embeddedStretches) {
      const auto name = names_.find(stretch.streamID);
      if (name == names_.end()) continue;
      auto shared = std::make_shared<const StreamStretch>(stretch);
      details.push_back(
          presentationDetailOf(shared, name->second, HistoryBlockAggregation(stretch.blocks, true)));
    }
    return details;
  }

  std::string day_;
  std::size_t blockCount_ = 0;
  std::int64_t latestStart_ = std::numeric_limits<std::int64_t>::min();
  std::unordered_map<std::int64_t, std::string> names_;  // the first summary of a stream names it
  std::unordered_set<std::int64_t> streamIDs_;
  HistoryBlockAggregation dayAggregation_;
  std::vector<HistoryMeeting> meetings_;
  std::vector<std::vector<HistoryStretchDetail>> meetingDetails_;  // per meeting
  std::vector<ContinuityRuns::Span> spans_;                        // of the blocks outside the meetings
  std::vector<Stretch> stretches_;                                 // by start, then stream id
  std::unordered_map<std::int64_t, std::size_t> lastStretchOfStream_;
  // The inputs of a kept state.
  std::vector<Block> blocks_;
  StreamNames streamNames_;                          // of the streams, in their order
  std::vector<std::optional<std::int64_t>> owners_;  // of each block's thing over its span
  std::vector<DaySnapshotMeetingSpan> meetingSpans_;
};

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
  HistoryDayPresentationState state(day, std::move(blocks), sources, false);
  return state.present(std::nullopt, sources, localizer, true);
}

HistoryDayPresentationBuilder::HistoryDayPresentationBuilder() = default;

HistoryDayPresentationBuilder::~HistoryDayPresentationBuilder() = default;

HistoryDayPresentation HistoryDayPresentationBuilder::build(const std::string& day, std::vector<Block> blocks,
                                                            const HistoryDayPresentationSources& sources,
                                                            const Localizer& localizer) {
  // The open block comes last; the blocks before it are what the state keeps.
  std::optional<Block> open;
  if (!blocks.empty() && blocks.back().id == 0) {
    open = std::move(blocks.back());
    blocks.pop_back();
  }
  if (!reuseState(day, blocks, sources)) {
    state_.reset();
    state_ = std::make_unique<HistoryDayPresentationState>(day, std::move(blocks), sources, true);
    ++fullBuilds_;
  }
  return presentAfterState(day, std::move(open), sources, localizer);
}

HistoryDayPresentation HistoryDayPresentationBuilder::build(const std::string& day,
                                                            const std::vector<Block>& stored,
                                                            std::optional<Block> open,
                                                            const HistoryDayPresentationSources& sources,
                                                            const Localizer& localizer) {
  if (!reuseState(day, stored, sources)) {
    state_.reset();
    state_ = std::make_unique<HistoryDayPresentationState>(day, stored, sources, true);
    ++fullBuilds_;
  }
  return presentAfterState(day, std::move(open), sources, localizer);
}

bool HistoryDayPresentationBuilder::reuseState(const std::string& day, const std::vector<Block>& stored,
                                               const HistoryDayPresentationSources& sources) {
  if (!state_) return false;
  switch (state_->match(day, stored, sources)) {
    case HistoryDayPresentationState::Match::same:
      return true;
    case HistoryDayPresentationState::Match::extended:
      state_->extend(stored, sources);
      return true;
    case HistoryDayPresentationState::Match::different:
      return false;
  }
  return false;
}

HistoryDayPresentation HistoryDayPresentationBuilder::presentAfterState(
    const std::string& day, std::optional<Block> open, const HistoryDayPresentationSources& sources,
    const Localizer& localizer) {
  if (!open || state_->canFollow(*open)) return state_->present(open, sources, localizer, false);
  // An open block among the others or opening a meeting: built in full.
  std::vector<Block> all = state_->blocks();
  all.push_back(std::move(*open));
  return buildHistoryDayPresentation(day, std::move(all), sources, localizer);
}

}  // namespace orlune
