#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/streams/stream_stretches.h"
#include "model/streams/stream_summary.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/day/history_meeting.h"

namespace orlune {

// A row of the chronology before it is filled in: a stretch's card in its
// role, a meeting or a note. Points into the plan's inputs.
struct HistoryProvisionalRow {
  enum class Kind { card, meeting, annotation };
  Kind kind = Kind::card;
  const StreamStretch* stretch = nullptr;  // card
  std::string key;                         // card: the stretch key
  HistoryCardRole role = HistoryCardRole::whole;
  const HistoryMeeting* meeting = nullptr;                      // meeting
  const HistoryActivityThreadAnnotation* annotation = nullptr;  // annotation
};

// A stretch split around other rows: the rows its stem runs past.
struct HistoryWrap {
  std::string stretchKey;
  HistoryCardSide side = HistoryCardSide::right;
  int headIndex = 0;
  int tailIndex = 0;
  bool passesUnder = false;
  bool operator==(const HistoryWrap&) const = default;
};

// Where the chronology's rows stand and how its stems run: the rows in
// order, each row's inset steps and legs, the side of every stretch that
// something interrupts and the inset steps of every wrap.
struct HistoryRowPlan {
  std::vector<HistoryProvisionalRow> rows;
  std::vector<int> leftInsetSteps;
  std::vector<int> rightInsetSteps;
  std::vector<std::vector<HistoryCardLeg>> legs;
  std::vector<HistoryWrap> wraps;
  std::unordered_map<std::string, HistoryCardSide> sides;
  std::unordered_map<std::string, int> wrapInsetSteps;
  std::unordered_map<std::int64_t, const StreamSummary*> streamIndex;
};

// Plans the rows of stretches, meetings and notes. Stretches with under a
// minute tracked, of a stream not in `streams`, or repeating a stretch key
// get no card; notes without both a start and an end get no row. A stretch
// that another stretch starts or ends inside, or that holds a note or a
// meeting's start, is split into a head and a tail (an open one keeps only
// its head); rows sort by time (a tail at its stretch's end) and a head
// directly followed by its own tail becomes one whole card again. Wraps take
// the right side at even positions and the left at odd ones unless crossing
// wraps hold that side; when crossing wraps hold both, a wrap passes under
// the cards. A wrap enclosed by another on its side stands one step further
// in.
HistoryRowPlan planHistoryActivityThreadRows(
    const std::vector<const StreamStretch*>& stretches, const std::vector<StreamSummary>& streams,
    const std::vector<const HistoryActivityThreadAnnotation*>& annotations,
    const std::vector<const HistoryMeeting*>& meetings);

}  // namespace orlune
