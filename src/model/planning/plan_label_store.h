#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/planning/plan_label.h"

namespace orlune {

class Connection;
class Row;

// The table aliases under which the label statements may read `events`. The
// block-key and label-id expressions exist only for these, as constant text:
// no alias is ever spliced into a statement.
enum class PlanEventAlias {
  e,      // the label statements, the plan week and the You profile
  event,  // the planning queries
};

// The stateless reads of `plan_labels` and `plan_label_assignments` (their
// format home), and the SQL block key and label id of a calendar event. Every
// operation runs inside the database access its caller opened, opens no
// transaction and passes database errors on unchanged.
struct PlanLabelStore {
  using Failure = PlanLabelFailure;

  // "series:" + recurrence id, else "event:" + trusted identity (each when
  // present and not empty), else "key:" + event key, over the alias.
  static std::string_view blockKeyExpression(PlanEventAlias alias);
  // The label id of the event, parenthesised: the block's assignment row
  // when there is one (its label id may be NULL), else the label of the
  // event's calendar (NULL when none).
  static std::string_view labelIDExpression(PlanEventAlias alias);
  // The same block key in memory, for an event's columns.
  static std::string blockKey(const std::optional<std::string>& recurrenceID,
                              const std::optional<std::string>& trustedIdentity, std::string_view eventKey);

  // Every stream's anchor key → id, with the merge pins applied in order so
  // that a merged-away anchor resolves to the surviving stream.
  static std::map<std::string, std::int64_t> streamIDsByAnchor(Connection& db);

  // Event id → (label id, match) of every given event that has a label; no
  // statement for an empty list.
  static std::map<std::int64_t, std::pair<std::int64_t, PlanBlockMatch>> labelsForEvents(
      const std::vector<std::int64_t>& eventIDs, Connection& db);
  // The labelled, active, timed, not declined events overlapping [start,
  // end) that are no measured hold, by start then id.
  static std::vector<PlanLabelledBlock> labelledEvents(std::int64_t start, std::int64_t end, Connection& db);

  // All labels by name without letter case, then id.
  static std::vector<PlanLabel> allLabels(Connection& db);
  static PlanBlockLabels blockLabels(Connection& db);
  static std::optional<PlanLabel> label(std::int64_t labelID, Connection& db);
  // Whether a label other than `excluding` has the name, without regard to
  // letter case.
  static bool nameTaken(std::string_view name, std::optional<std::int64_t> excluding, Connection& db);
  // Whether a label other than `excluding` stands for the calendar; false
  // without a statement when no calendar is given.
  static bool calendarTaken(const std::optional<std::string>& calendarID,
                            std::optional<std::int64_t> excluding, Connection& db);
  // The spans (start < end) of every event row, of any state and time, whose
  // label resolves to the given one / that has the given block key.
  static std::vector<std::pair<std::int64_t, std::int64_t>> intervalsOfLabel(std::int64_t labelID,
                                                                             Connection& db);
  static std::vector<std::pair<std::int64_t, std::int64_t>> intervalsOfBlock(std::string_view blockKey,
                                                                             Connection& db);
  // One option per stream, by name without letter case, then id.
  static std::vector<PlanLabelStreamOption> streamOptions(Connection& db);

  // Decodes a row of the six label columns.
  static PlanLabel decodeLabel(const Row& row);
};

}  // namespace orlune
