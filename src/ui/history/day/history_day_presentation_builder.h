#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "database/records/block.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {

struct DaySnapshotMeetingSpan;
struct StreamSummary;
class StreamOwnershipSnapshot;
class HistoryDayPresentationState;

// What one day's presentation is built from: the values of the day page's
// store at one moment.
struct HistoryDayPresentationSources {
  const std::vector<StreamSummary>& streams;  // the day's, each stream once
  const StreamOwnershipSnapshot& ownership;
  const std::vector<StreamSummary>& weeklyStreams;  // totals over the day's week
  const std::vector<DaySnapshotMeetingSpan>& meetingSpans;
};

// Builds the presentation of one day from its blocks (the stored blocks by
// start, end and id with the open block composed in) and the store's other
// values. Pure: equal inputs give equal results; no clock, no database. The
// coverage is left absent for the day page to fill in.
HistoryDayPresentation buildHistoryDayPresentation(const std::string& day, std::vector<Block> blocks,
                                                   const HistoryDayPresentationSources& sources,
                                                   const Localizer& localizer = Localizer{});

// The day's streams from its stretch details: each stream's summed duration,
// earliest start and identities in detail order; sorted by duration
// (descending), earliest start, name, stream id.
std::vector<HistoryDayStream> historyDayStreams(const std::vector<HistoryStretchDetail>& details);

// Builds presentations one after another for a day page whose open block
// changes every second. What the blocks before the open one come to (their
// meetings, stretches, aggregations and stretch details) is kept while those
// blocks, the streams' ids and names, the ownership of their things and the
// meeting spans stay equal; a new open block then only rebuilds the meeting
// or stretch it joins and the day's totals. Stored blocks that only follow
// the kept ones (the open block once stored, at every window switch) are
// added the same way, and what they join kept. Every result equals what
// buildHistoryDayPresentation gives for the same input.
class HistoryDayPresentationBuilder {
 public:
  HistoryDayPresentationBuilder();
  ~HistoryDayPresentationBuilder();
  HistoryDayPresentationBuilder(const HistoryDayPresentationBuilder&) = delete;
  HistoryDayPresentationBuilder& operator=(const HistoryDayPresentationBuilder&) = delete;

  HistoryDayPresentation build(const std::string& day, std::vector<Block> blocks,
                               const HistoryDayPresentationSources& sources,
                               const Localizer& localizer = Localizer{});
  // The same for the stored blocks followed by the open block, if any; the
  // stored blocks are only read (and copied when they changed).
  HistoryDayPresentation build(const std::string& day, const std::vector<Block>& stored,
                               std::optional<Block> open, const HistoryDayPresentationSources& sources,
                               const Localizer& localizer = Localizer{});

  // How many builds made the kept part afresh from all of the day's blocks.
  int fullBuilds() const { return fullBuilds_; }

 private:
  // Whether the kept part serves for these stored blocks, extended by the
  // ones that follow it when needed.
  bool reuseState(const std::string& day, const std::vector<Block>& stored,
                  const HistoryDayPresentationSources& sources);
  HistoryDayPresentation presentAfterState(const std::string& day, std::optional<Block> open,
                                           const HistoryDayPresentationSources& sources,
                                           const Localizer& localizer);

  std::unique_ptr<HistoryDayPresentationState> state_;
  int fullBuilds_ = 0;
};

}  // namespace orlune
