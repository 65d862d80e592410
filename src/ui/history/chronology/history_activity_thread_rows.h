#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/localization.h"
#include "model/day/history_activity_share.h"
#include "model/day/summary_segment.h"
#include "model/streams/shared_day_list.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/day/history_activity_bands.h"
#include "ui/history/day/history_day_identities.h"
#include "ui/history/day/history_meeting.h"
#include "ui/history/day/history_stretch_summary.h"

namespace orlune {

// Whether a stretch's card shows all of it, or only its start (head) or its
// end (tail) because other rows stand inside it.
enum class HistoryCardRole { whole, head, tail };
std::string_view rawValue(HistoryCardRole role);
// The exact raw value ("whole", "head", "tail"); anything else is none.
std::optional<HistoryCardRole> historyCardRoleFromRaw(std::string_view raw);

// The side of the chronology a wrap's stem runs down.
enum class HistoryCardSide { right = 0, left = 1 };

// One piece of a wrap's stem passing a row.
struct HistoryCardLeg {
  std::string stretchKey;  // the wrapped stretch
  HistoryCardSide side = HistoryCardSide::right;
  int insetSteps = 0;
  bool belowOwnCard = false;  // the wrap's head row: the leg starts under the head card
  bool passesUnder = false;   // both sides were taken by crossing wraps
  bool beneathCard = false;   // drawn behind this row's card
  bool operator==(const HistoryCardLeg&) const = default;
};

// A stretch's card as the chronology draws it.
struct HistoryCardRow {
  HistoryCardRole role = HistoryCardRole::whole;
  std::int64_t streamID = 0;
  std::string title;              // the stream's name
  std::string streamSummary;      // the stream's context sentence
  SummarySegments subtitle;       // empty on a tail
  SharedDayList observationDays;  // shared with the day store's
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool isOpen = false;
  std::vector<HistoryActivityShare> activities;  // at most three; empty on a tail
  std::optional<HistoryActivityRemainder> activityRemainder;
  HistoryStretchSummary summary;
  std::optional<HistoryCardSide> wrapSide;
  int wrapInsetSteps = 0;
  int leftInsetSteps = 0;
  int rightInsetSteps = 0;
  std::vector<HistoryCardLeg> legs;

  bool operator==(const HistoryCardRow&) const = default;

  HistoryStretchIdentity identity() const { return {streamID, start}; }
  // The stretch key; with ":head" or ":tail" for a split stretch's cards.
  std::string id() const;
};

// A meeting with the cards of the stretches worked on during it.
struct HistoryMeetingRow {
  HistoryMeeting meeting;
  std::string title;
  std::string summary;
  std::vector<HistoryCardRow> embeddedRows;
  int leftInsetSteps = 0;
  int rightInsetSteps = 0;
  std::vector<HistoryCardLeg> legs;
  // Counts earlier meeting rows of the same list with the same start and
  // end, so that no two rows share an id.
  int ordinal = 0;

  bool operator==(const HistoryMeetingRow&) const = default;

  // "meeting:<start>:<end>", and ":<ordinal + 1>" after it for a repeat.
  std::string id() const;
};

struct HistoryActivityThreadAnnotationRow {
  HistoryActivityThreadAnnotation annotation;
  int leftInsetSteps = 0;
  int rightInsetSteps = 0;
  std::vector<HistoryCardLeg> legs;

  bool operator==(const HistoryActivityThreadAnnotationRow&) const = default;

  std::string id() const { return annotation.id(); }
};

// One row of the laid-out chronology: a stretch's card, a meeting or a note.
struct HistoryActivityThreadRow {
  std::variant<HistoryCardRow, HistoryMeetingRow, HistoryActivityThreadAnnotationRow> value;

  bool operator==(const HistoryActivityThreadRow&) const = default;

  const HistoryCardRow* asCard() const { return std::get_if<HistoryCardRow>(&value); }
  const HistoryMeetingRow* asMeeting() const { return std::get_if<HistoryMeetingRow>(&value); }
  const HistoryActivityThreadAnnotationRow* asAnnotation() const {
    return std::get_if<HistoryActivityThreadAnnotationRow>(&value);
  }
  std::string id() const;
  int leftInsetSteps() const;
  int rightInsetSteps() const;
  const std::vector<HistoryCardLeg>& legs() const;
};

// The anchors the rows offer a detail from, in row order: a card's own (its
// tail's for a tail card), a meeting's embedded cards', none for a note.
std::vector<HistoryDayDetailAnchor> historyDetailAnchors(const std::vector<HistoryActivityThreadRow>& rows);

// The story a whole or head card tells of its stretch.
struct HistoryStretchStoryValue {
  SummarySegments subtitle;
  std::vector<HistoryActivityShare> activities;  // at most three, largest first
  std::optional<HistoryActivityRemainder> remainder;
  bool operator==(const HistoryStretchStoryValue&) const = default;
};

}  // namespace orlune
