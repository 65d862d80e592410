#include "profile/daily_facts/you_profile_claim_history_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/calendar.h"
#include "base/json_text.h"
#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "profile/claims/you_profile_claim_history.h"
#include "profile/claims/you_profile_claim_templates.h"
#include "profile/source/you_profile_fact_loader.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {
namespace {

constexpr std::string_view kClaimHistoryColumns =
    "claim_id, family_version, family, section, state, held_since, held_through, first_week, last_week, "
    "weeks_held, template_key, template_values";

}  // namespace

YouProfileClaimHistoryRecord YouProfileClaimHistoryRecord::fromRow(const YouProfileClaimHistoryRow& row) {
  for (const auto& [key, value] : row.claimTemplate.values) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
      throw YouProfileClaimHistoryFailure(YouProfileClaimHistoryError::templateValuesNotEncodable);
    }
  }
  return {row.claimID,
          row.familyVersion,
          row.family,
          std::string(youProfileSectionIDText(row.section)),
          std::string(youProfileClaimHistoryStateText(row.state)),
          row.heldSince,
          row.heldThrough,
          row.firstWeek,
          row.lastWeek,
          row.weeksHeld,
          row.claimTemplate.key,
          you_profile_claim_template::encodeValues(row.claimTemplate.values)};
}

std::optional<YouProfileClaimHistoryRow> YouProfileClaimHistoryRecord::row() const {
  const auto sectionID = youProfileSectionIDFromText(section);
  const auto claimState = youProfileClaimHistoryStateFromText(state);
  auto values = you_profile_claim_template::decodeValues(templateValues);
  if (!sectionID || !claimState || !values) return std::nullopt;
  return YouProfileClaimHistoryRow{claimID,
                                   familyVersion,
                                   family,
                                   *sectionID,
                                   *claimState,
                                   heldSince,
                                   heldThrough,
                                   firstWeek,
                                   lastWeek,
                                   weeksHeld,
                                   YouProfileClaimTemplate{templateKey, std::move(*values)}};
}

YouProfileClaimHistoryRecord YouProfileClaimHistoryRecord::decode(const Row& row) {
  return {row.text("claim_id"),     row.int64("family_version"), row.text("family"),
          row.text("section"),      row.text("state"),           row.text("held_since"),
          row.text("held_through"), row.text("first_week"),      row.text("last_week"),
          row.int64("weeks_held"),  row.text("template_key"),    row.text("template_values")};
}

void YouProfileClaimHistoryRecord::save(Connection& connection) const {
  static const std::string sql =
      "INSERT INTO you_profile_claim_history (" + std::string(kClaimHistoryColumns) +
      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (claim_id, family_version) DO UPDATE SET "
      "family = excluded.family, section = excluded.section, state = excluded.state, "
      "held_since = excluded.held_since, held_through = excluded.held_through, "
      "first_week = excluded.first_week, last_week = excluded.last_week, weeks_held = excluded.weeks_held, "
      "template_key = excluded.template_key, template_values = excluded.template_values";
  connection.run(sql, sqlArguments(claimID, familyVersion, family, section, state, heldSince, heldThrough,
                                   firstWeek, lastWeek, weeksHeld, templateKey, templateValues));
}

std::vector<YouProfileClaimHistoryRow> loadYouProfileClaimHistory(Connection& connection) {
  std::vector<YouProfileClaimHistoryRow> rows;
  if (!connection.tableExists("you_profile_claim_history")) return rows;
  static const std::string sql =
      "SELECT " + std::string(kClaimHistoryColumns) + " FROM you_profile_claim_history";
  connection.forEach(sql, {}, [&](const Row& stored) {
    if (auto row = YouProfileClaimHistoryRecord::decode(stored).row()) rows.push_back(std::move(*row));
  });
  return rows;
}

YouProfileClaimHistoryRecord::RefreshRead YouProfileClaimHistoryRecord::loadForRefresh(
    std::string_view today, const Calendar& calendar, Connection& connection) {
  RefreshRead read;
  const WorkingScheduleState schedule =
      WorkingScheduleState::decode(MetaStore::value(MetaStore::Key::workingSchedule, connection));
  auto loaded = loadYouProfileFacts(connection, today, schedule.evidenceCompatibleRevision);
  read.input.facts = std::move(loaded.facts);
  read.input.history = std::move(loaded.history);
  read.input.schedule = schedule.schedule;
  read.input.scheduleRevision = schedule.evidenceCompatibleRevision;
  read.input.today = std::string(today);
  read.input.calendar = calendar;
  read.input.incompatibleRowCount = loaded.incompatibleRowCount;
  read.input.invalidRowCount = loaded.invalidRowCount;
  read.stored = loadYouProfileClaimHistory(connection);
  read.eraseEpoch = MetaStore::youProfileEraseEpoch(connection);
  return read;
}

std::int64_t YouProfileClaimHistoryRecord::saveChanged(const std::vector<YouProfileClaimHistoryRow>& changed,
                                                       std::int64_t eraseEpochRead, Connection& connection) {
  if (MetaStore::youProfileEraseEpoch(connection) != eraseEpochRead) return 0;
  for (const auto& row : changed) fromRow(row).save(connection);
  return static_cast<std::int64_t>(changed.size());
}

std::int64_t YouProfileClaimHistoryRecord::refresh(std::string_view today, const Calendar& calendar,
                                                   const YouProfileClaimHistoryReconcile& reconcile,
                                                   DatabaseQueue& database) {
  const RefreshRead read =
      database.read([&](Connection& connection) { return loadForRefresh(today, calendar, connection); });
  const auto reconciled = reconcile(read.input, read.stored);
  std::vector<YouProfileClaimHistoryRow> changed;
  for (const auto& row : reconciled) {
    if (std::find(read.stored.begin(), read.stored.end(), row) == read.stored.end()) changed.push_back(row);
  }
  if (changed.empty()) return 0;
  return database.write(
      [&](Connection& connection) { return saveChanged(changed, read.eraseEpoch, connection); });
}

}  // namespace orlune
