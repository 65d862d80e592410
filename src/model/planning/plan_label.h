#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/coded_error.h"
#include "things/category.h"
#include "things/work_type.h"

// The plan-label values shared by the label store and editor, the plan week,
// the review snapshot and the You profile. Plain values; none reaches the
// database on its own.
namespace orlune {

// What a label means: the kind of work, the category and the work stream
// (by anchor key) its time is meant for; an absent field means "any" (no
// stream named, for the anchor).
struct PlanLabelMatch {
  std::optional<WorkType> workType;
  std::optional<Category> category;
  std::optional<std::string> streamAnchor;

  bool operator==(const PlanLabelMatch&) const = default;
};

// One row of `plan_labels`.
struct PlanLabel {
  std::int64_t id = 0;
  std::string name;  // trimmed, never empty, unique without regard to letter case
  PlanLabelMatch match;
  std::optional<std::string> calendarID;  // the calendar this label stands for

  bool operator==(const PlanLabel&) const = default;
};

// Every block-level label decision, loaded in one piece.
struct PlanBlockLabels {
  std::map<std::string, std::int64_t> assigned;    // block key → label id
  std::set<std::string> cleared;                   // block keys whose label the user removed
  std::map<std::string, std::int64_t> byCalendar;  // calendar identifier → label id

  bool operator==(const PlanBlockLabels&) const = default;

  // The label of a calendar block: its own assignment, else none when it was
  // cleared, else its calendar's label, else none.
  std::optional<std::int64_t> labelOf(std::string_view blockKey, std::string_view calendarID) const;
};

// What the recorded time of one planned block is tested against.
struct PlanBlockMatch {
  std::optional<WorkType> workType;
  std::optional<Category> category;
  std::optional<std::int64_t> streamID;
  bool streamMissing = false;  // the label names a stream that resolves to none

  bool operator==(const PlanBlockMatch&) const = default;

  // The match of a label with the anchor → stream id map of the streams
  // (merges applied): no anchor gives no stream; an anchor the map lacks, or
  // any anchor when the map is empty, gives a missing stream.
  static PlanBlockMatch of(const PlanLabelMatch& match,
                           const std::map<std::string, std::int64_t>& streamIDsByAnchor);
};

// The row key of the plan chart: a label, or the focus holds that carry no
// label. Orders by label id, the focus holds after every label.
class PlanChartKey {
 public:
  static PlanChartKey label(std::int64_t labelID) { return PlanChartKey(false, labelID); }
  static PlanChartKey focusHolds() { return PlanChartKey(true, 0); }

  bool isFocusHolds() const { return focusHolds_; }
  // The label id; none for the focus holds.
  std::optional<std::int64_t> labelID() const {
    return focusHolds_ ? std::nullopt : std::optional<std::int64_t>(labelID_);
  }

  bool operator==(const PlanChartKey&) const = default;
  // Label keys by id, then the focus holds.
  bool operator<(const PlanChartKey& other) const {
    if (focusHolds_ != other.focusHolds_) return !focusHolds_;
    return labelID_ < other.labelID_;
  }
  // Hashes a case discriminator first (0 label, 1 focus holds), then the id.
  std::size_t hash() const;

 private:
  PlanChartKey(bool focusHolds, std::int64_t labelID) : focusHolds_(focusHolds), labelID_(labelID) {}
  bool focusHolds_;
  std::int64_t labelID_;
};

// How the time of one ended planned block was spent (whole numbers;
// milliseconds except the minute). The You profile's planned-block fact.
struct PlannedBlockFact {
  std::int64_t startMinute = 0;
  std::int64_t plannedMs = 0;
  std::int64_t onPlanMs = 0;
  std::int64_t meetingRanOverMs = 0;
  std::int64_t otherMeetingMs = 0;
  std::int64_t messagingMs = 0;
  std::int64_t personalMs = 0;
  std::int64_t otherWorkMs = 0;
  std::int64_t nothingRecordedMs = 0;

  bool operator==(const PlannedBlockFact&) const = default;
};

// A planned block as the You profile's fact builder takes it: the span
// [start, end), the hold's intended stream, the label and the match.
struct PlanLabelledBlock {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::int64_t> intendedStreamID;
  std::optional<std::int64_t> labelID;
  PlanBlockMatch match;

  bool operator==(const PlanLabelledBlock&) const = default;
};

// One planned block of a week: its label (or the focus holds), the event's
// span and, once it has ended and its day has evidence, its fact.
struct PlanWeekBlock {
  PlanChartKey key = PlanChartKey::focusHolds();
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<PlannedBlockFact> fact;

  bool operator==(const PlanWeekBlock&) const = default;
};

// One row of the plan chart.
struct PlanLabelChartRow {
  PlanChartKey key = PlanChartKey::focusHolds();
  std::int64_t plannedMs = 0;  // length of the union of the group's blocks
  std::int64_t elapsedMs = 0;  // the part of that union before now, at most plannedMs
  std::int64_t onPlanMs = 0;   // the blocks' on-plan time, at most plannedMs
  std::int64_t blocks = 0;     // number of blocks, with or without a fact

  bool operator==(const PlanLabelChartRow&) const = default;

  // The chart of the blocks at now: empty blocks (start ≥ end) left out, one
  // row per key, the largest planned time first, equal planned time by key.
  static std::vector<PlanLabelChartRow> rows(const std::vector<PlanWeekBlock>& blocks, std::int64_t now);
  // One group's row (all blocks of the same key, none empty).
  static PlanLabelChartRow make(const PlanChartKey& key, const std::vector<PlanWeekBlock>& group,
                                std::int64_t now);
};

// Where a plan week lies relative to now.
enum class PlanWeekTense { past, current, upcoming };

// The state of one planned calendar block as the plan-week views show it.
enum class PlanBlockStatus { upcoming, kept, partly, missed };

// The status of an event's planned block; none when the event has no block.
std::optional<PlanBlockStatus> planBlockStatus(const PlanWeekBlock* block);

// The refusals of label edits, in the order they are checked.
enum class PlanLabelFailureCase { emptyName, duplicateName, unknownLabel, calendarTaken };
using PlanLabelFailure = CodedError<PlanLabelFailureCase>;

// The words the label sheet shows for a refusal.
std::string_view planLabelFailureText(PlanLabelFailureCase failure);

// A work stream offered as the stream of a label.
struct PlanLabelStreamOption {
  std::string anchor;  // the stream's anchor key, also its identity
  std::string name;

  bool operator==(const PlanLabelStreamOption&) const = default;
};

}  // namespace orlune

template <>
struct std::hash<orlune::PlanChartKey> {
  std::size_t operator()(const orlune::PlanChartKey& key) const noexcept { return key.hash(); }
};
