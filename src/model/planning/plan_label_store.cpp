#include "model/planning/plan_label_store.h"

#include <algorithm>

#include "database/sql/connection.h"
#include "model/streams/pin.h"
#include "settings/localized_text_order.h"

namespace orlune {
namespace {

// The block key and label id of an event under a constant alias. Built from
// string literals only, so each alias has its own fixed text.
#define ORLUNE_PLAN_BLOCK_KEY(A)                                                                 \
  "CASE WHEN " A ".recurrence_id IS NOT NULL AND " A ".recurrence_id != '' THEN 'series:' || " A \
  ".recurrence_id WHEN " A ".trusted_identity IS NOT NULL AND " A                                \
  ".trusted_identity != '' THEN 'event:' || " A ".trusted_identity ELSE 'key:' || " A ".event_key END"
#define ORLUNE_PLAN_LABEL_ID(A) \
  "(CASE WHEN EXISTS (SELECT 1 FROM plan_label_assignments AS label_assignment WHERE "                      \
  "label_assignment.block_key = (" ORLUNE_PLAN_BLOCK_KEY(A) ")) THEN (SELECT label_assignment.label_id "    \
  "FROM plan_label_assignments AS label_assignment WHERE label_assignment.block_key = (" ORLUNE_PLAN_BLOCK_KEY( \
      A) ")) ELSE (SELECT calendar_label.id FROM plan_labels AS calendar_label WHERE "                        \
         "calendar_label.calendar_id = " A ".calendar_id) END)"

constexpr std::string_view kPlanBlockKeyE = ORLUNE_PLAN_BLOCK_KEY("e");
constexpr std::string_view kPlanBlockKeyEvent = ORLUNE_PLAN_BLOCK_KEY("event");
constexpr std::string_view kPlanLabelIDE = ORLUNE_PLAN_LABEL_ID("e");
constexpr std::string_view kPlanLabelIDEvent = ORLUNE_PLAN_LABEL_ID("event");

constexpr std::string_view kPlanLabelsForEventsHead =
    "SELECT e.id AS event_id, l.id AS label_id, l.work_type, l.category, l.stream_anchor FROM events e "
    "JOIN plan_labels l ON l.id = " ORLUNE_PLAN_LABEL_ID("e") " WHERE e.id IN (";

constexpr std::string_view kPlanLabelledEventsSql =
    "SELECT e.start_ts, e.end_ts, l.id AS label_id, l.work_type, l.category, l.stream_anchor FROM events e "
    "JOIN plan_labels l ON l.id = " ORLUNE_PLAN_LABEL_ID(
        "e") " WHERE e.deletion_state = 'active' AND e.is_all_day = 0 "
             "AND COALESCE(e.response_status, '') != 'declined' AND e.start_ts < ? AND e.end_ts > ? "
             "AND NOT EXISTS (SELECT 1 FROM hold_attainment WHERE hold_attainment.event_id = e.id) "
             "ORDER BY e.start_ts, e.id";

constexpr std::string_view kPlanIntervalsOfLabelSql =
    "SELECT e.start_ts, e.end_ts FROM events e WHERE " ORLUNE_PLAN_LABEL_ID("e") " = ?";
constexpr std::string_view kPlanIntervalsOfBlockSql =
    "SELECT e.start_ts, e.end_ts FROM events e WHERE " ORLUNE_PLAN_BLOCK_KEY("e") " = ?";

#undef ORLUNE_PLAN_LABEL_ID
#undef ORLUNE_PLAN_BLOCK_KEY

constexpr std::string_view kPlanLabelColumns = "id, name, work_type, category, stream_anchor, calendar_id";

// SQLite's default limit of bound parameters is 999 in old builds; long id
// lists are sent in chunks well below it.
constexpr std::size_t kPlanLabelIDChunk = 500;

PlanLabelMatch planLabelMatchOfRow(const Row& row) {
  PlanLabelMatch match;
  if (const auto workType = row.optionalText("work_type")) match.workType = workTypeFromRawValue(*workType);
  if (const auto category = row.optionalText("category")) match.category = categoryFromRawValue(*category);
  match.streamAnchor = row.optionalText("stream_anchor");
  return match;
}

std::vector<std::pair<std::int64_t, std::int64_t>> planLabelSpans(Connection& db, std::string_view sql,
                                                                  const SqlArguments& arguments) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  db.forEach(sql, arguments, [&](const Row& row) {
    const auto start = row.optionalInt64("start_ts");
    const auto end = row.optionalInt64("end_ts");
    if (start && end && *start < *end) out.emplace_back(*start, *end);
  });
  return out;
}

}  // namespace

std::string_view PlanLabelStore::blockKeyExpression(PlanEventAlias alias) {
  return alias == PlanEventAlias::e ? kPlanBlockKeyE : kPlanBlockKeyEvent;
}

std::string_view PlanLabelStore::labelIDExpression(PlanEventAlias alias) {
  return alias == PlanEventAlias::e ? kPlanLabelIDE : kPlanLabelIDEvent;
}

std::string PlanLabelStore::blockKey(const std::optional<std::string>& recurrenceID,
                                     const std::optional<std::string>& trustedIdentity,
                                     std::string_view eventKey) {
  if (recurrenceID && !recurrenceID->empty()) return "series:" + *recurrenceID;
  if (trustedIdentity && !trustedIdentity->empty()) return "event:" + *trustedIdentity;
  return "key:" + std::string(eventKey);
}

std::map<std::string, std::int64_t> PlanLabelStore::streamIDsByAnchor(Connection& db) {
  std::map<std::string, std::int64_t> out;
  db.forEach("SELECT id, anchor_key FROM streams", {}, [&](const Row& row) {
    const auto id = row.optionalInt64("id");
    auto anchor = row.optionalText("anchor_key");
    if (id && anchor) out.insert_or_assign(std::move(*anchor), *id);
  });
  for (const auto& pin : Pin::fetchOfKind(PinKind::merge, db)) {
    const auto* into = payloadValue(pin.payload, "into");
    const auto* from = payloadValue(pin.payload, "from");
    if (into == nullptr || from == nullptr || isQuarantinedPayload(pin.payload)) continue;
    if (!out.empty() && !out.contains(*from)) {
      if (const auto survivor = out.find(*into); survivor != out.end()) out.emplace(*from, survivor->second);
    }
    if (!out.empty() && !out.contains(*into)) {
      if (const auto survivor = out.find(*from); survivor != out.end()) out.emplace(*into, survivor->second);
    }
  }
  return out;
}

std::map<std::int64_t, std::pair<std::int64_t, PlanBlockMatch>> PlanLabelStore::labelsForEvents(
    const std::vector<std::int64_t>& eventIDs, Connection& db) {
  std::map<std::int64_t, std::pair<std::int64_t, PlanBlockMatch>> out;
  if (eventIDs.empty()) return out;
  const auto streams = streamIDsByAnchor(db);
  for (std::size_t first = 0; first < eventIDs.size(); first += kPlanLabelIDChunk) {
    const std::size_t count = std::min(kPlanLabelIDChunk, eventIDs.size() - first);
    std::string sql(kPlanLabelsForEventsHead);
    SqlArguments arguments;
    arguments.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
      sql += index == 0 ? "?" : ",?";
      arguments.emplace_back(eventIDs[first + index]);
    }
    sql += ")";
    db.forEach(sql, arguments, [&](const Row& row) {
      const auto eventID = row.optionalInt64("event_id");
      const auto labelID = row.optionalInt64("label_id");
      if (!eventID || !labelID) return;
      out.insert_or_assign(*eventID,
                           std::pair{*labelID, PlanBlockMatch::of(planLabelMatchOfRow(row), streams)});
    });
  }
  return out;
}

std::vector<PlanLabelledBlock> PlanLabelStore::labelledEvents(std::int64_t start, std::int64_t end,
                                                              Connection& db) {
  const auto streams = streamIDsByAnchor(db);
  std::vector<PlanLabelledBlock> out;
  db.forEach(kPlanLabelledEventsSql, sqlArguments(end, start), [&](const Row& row) {
    PlanLabelledBlock block;
    block.start = row.int64("start_ts");
    block.end = row.int64("end_ts");
    block.labelID = row.optionalInt64("label_id");
    block.match = PlanBlockMatch::of(planLabelMatchOfRow(row), streams);
    out.push_back(std::move(block));
  });
  return out;
}

PlanLabel PlanLabelStore::decodeLabel(const Row& row) {
  PlanLabel label;
  label.id = row.int64("id");
  label.name = row.text("name");
  label.match = planLabelMatchOfRow(row);
  label.calendarID = row.optionalText("calendar_id");
  return label;
}

std::vector<PlanLabel> PlanLabelStore::allLabels(Connection& db) {
  const std::string sql =
      "SELECT " + std::string(kPlanLabelColumns) + " FROM plan_labels ORDER BY name COLLATE NOCASE, id";
  return db.fetchAll<PlanLabel>(sql, {}, decodeLabel);
}

PlanBlockLabels PlanLabelStore::blockLabels(Connection& db) {
  PlanBlockLabels out;
  db.forEach("SELECT block_key, label_id FROM plan_label_assignments", {}, [&](const Row& row) {
    auto key = row.text("block_key");
    if (const auto labelID = row.optionalInt64("label_id")) {
      out.assigned.insert_or_assign(std::move(key), *labelID);
    } else {
      out.cleared.insert(std::move(key));
    }
  });
  db.forEach(
      "SELECT id, calendar_id FROM plan_labels WHERE calendar_id IS NOT NULL", {},
      [&](const Row& row) { out.byCalendar.insert_or_assign(row.text("calendar_id"), row.int64("id")); });
  return out;
}

std::optional<PlanLabel> PlanLabelStore::label(std::int64_t labelID, Connection& db) {
  const std::string sql = "SELECT " + std::string(kPlanLabelColumns) + " FROM plan_labels WHERE id = ?";
  return db.fetchOne<PlanLabel>(sql, sqlArguments(labelID), decodeLabel);
}

bool PlanLabelStore::nameTaken(std::string_view name, std::optional<std::int64_t> excluding, Connection& db) {
  // SQLite's NOCASE folds ASCII letters only: "ÉTÉ" and "été" would pass as
  // two names. The names are few, so each is folded here in full.
  bool taken = false;
  db.forEach("SELECT name FROM plan_labels WHERE id IS NOT ?", sqlArguments(excluding), [&](const Row& row) {
    if (!taken && equalsIgnoringCase(row.text("name"), name)) taken = true;
  });
  return taken;
}

bool PlanLabelStore::calendarTaken(const std::optional<std::string>& calendarID,
                                   std::optional<std::int64_t> excluding, Connection& db) {
  if (!calendarID) return false;
  return db.queryInt64("SELECT EXISTS(SELECT 1 FROM plan_labels WHERE calendar_id = ? AND id IS NOT ?)",
                       sqlArguments(*calendarID, excluding))
             .value_or(0) != 0;
}

std::vector<std::pair<std::int64_t, std::int64_t>> PlanLabelStore::intervalsOfLabel(std::int64_t labelID,
                                                                                    Connection& db) {
  return planLabelSpans(db, kPlanIntervalsOfLabelSql, sqlArguments(labelID));
}

std::vector<std::pair<std::int64_t, std::int64_t>> PlanLabelStore::intervalsOfBlock(std::string_view blockKey,
                                                                                    Connection& db) {
  return planLabelSpans(db, kPlanIntervalsOfBlockSql, sqlArguments(blockKey));
}

std::vector<PlanLabelStreamOption> PlanLabelStore::streamOptions(Connection& db) {
  return db.fetchAll<PlanLabelStreamOption>(
      "SELECT anchor_key, name FROM streams ORDER BY name COLLATE NOCASE, id", {}, [](const Row& row) {
        return PlanLabelStreamOption{row.text("anchor_key"), row.text("name")};
      });
}

}  // namespace orlune
