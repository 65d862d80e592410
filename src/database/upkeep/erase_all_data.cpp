#include "database/upkeep/erase_all_data.h"

#include <array>
#include <string_view>

#include "database/days/civil_time_eras.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/upkeep/meta_epochs.h"

namespace orlune {
namespace {

// Table names are constants of this file, never data.
constexpr std::array<std::string_view, 33> kRecordedContentTables = {
    "craft_draft_generations",
    "craft_unknown_recovery_capsules",
    "craft_attainment_seeds",
    "craft_day_outcomes",
    "craft_day_plans",
    "calendar_identity_cutover",
    "hold_attainment",
    "meeting_spans",
    "events",
    "calendars",
    "calendar_snapshot_generations",
    "person_aliases",
    "people",
    "task_group_membership",
    "task_group_episodes",
    "task_group_aliases",
    "task_groups",
    "blocks",
    "block_focus_runs",
    "block_focus_revisions",
    "page_metadata",
    "things",
    "day_summaries",
    "day_events",
    "day_rollups",
    "copy_edges",
    "learned_title_suffixes",
    "you_engagement_events",
    "stream_membership_evidence",
    "stream_membership",
    "stream_profile",
    "pins",
    "streams",
};

constexpr std::array<std::string_view, 5> kYouProfileTables = {
    "you_profile_attributions",  "you_profile_attribution_days", "you_profile_day_facts",
    "you_profile_claim_history", "you_profile_chapter_facts",
};

// What else tells which sites were visited and how they were filed: the
// request ledger (its hosts), the sites' names, icons and page metadata, and
// the designations chosen for sites, apps and calendars.
constexpr std::array<std::string_view, 4> kVisitTraceTables = {
    "egress_log",
    "site_identity",
    "site_metadata",
    "designation_overrides",
};

void deleteAll(Connection& connection, std::string_view table) {
  connection.execute("DELETE FROM " + std::string(table));
}

// The two tables whose per-row triggers make emptying them slow: a million
// blocks run a dozen trigger bodies each. Their DELETE triggers keep
// block_day_totals and other_block_totals (which an empty blocks table leaves
// empty), the focus revisions and runs (erased below) and the stream
// ownership revision (renewed below for the evidence, and by the pins'
// deletes, whenever these triggers would have: they need matching evidence
// or an unlink pin).
constexpr std::array<std::string_view, 2> kTriggerHeavyTables = {"blocks", "things"};

// The tables whose triggers only give the stream ownership a fresh revision,
// once per row: emptied without them, the revision is renewed once.
constexpr std::array<std::string_view, 2> kOwnershipRevisionTables = {"stream_membership_evidence",
                                                                      "stream_membership"};

struct SetAsideTrigger {
  std::string name;
  std::string sql;
};

std::string quotedIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

// Drops the triggers of the trigger-heavy tables and returns them, in the
// order they were created, to be created again by restoreTriggers. Both run
// inside the erase's write: a failure between them rolls the drops back too.
std::vector<SetAsideTrigger> setTriggersAside(Connection& connection) {
  std::vector<SetAsideTrigger> triggers;
  std::vector<std::string_view> tables(kTriggerHeavyTables.begin(), kTriggerHeavyTables.end());
  tables.insert(tables.end(), kOwnershipRevisionTables.begin(), kOwnershipRevisionTables.end());
  for (auto table : tables) {
    connection.forEach(
        "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY rowid",
        sqlArguments(std::string(table)), [&](const Row& row) {
          triggers.push_back({row.text("name"), row.text("sql")});
        });
  }
  // Names and statements come from the schema itself, never from data.
  for (const auto& trigger : triggers) connection.execute("DROP TRIGGER " + quotedIdentifier(trigger.name));
  return triggers;
}

void restoreTriggers(Connection& connection, const std::vector<SetAsideTrigger>& triggers) {
  for (const auto& trigger : triggers) connection.execute(trigger.sql);
}

// The connection's secure_delete setting as one of its three statements;
// SQLite reports 0 (off), 1 (on) or 2 (fast).
std::string_view secureDeleteStatement(std::int64_t mode) {
  switch (mode) {
    case 0:
      return "PRAGMA secure_delete = OFF";
    case 2:
      return "PRAGMA secure_delete = FAST";
    default:
      return "PRAGMA secure_delete = ON";
  }
}

// Read through the pragma's table: a prepared "PRAGMA secure_delete" keeps
// the value it was compiled with.
std::int64_t secureDeleteMode(Connection& connection) {
  return connection.queryInt64("SELECT secure_delete FROM pragma_secure_delete").value_or(1);
}

// For the erase only: pages the erase frees are left as they are (leaving
// the file with the VACUUM that follows), while what is deleted inside a
// page that stays in use is still zeroed. The connection's own setting
// comes back when the erase ends, however it ends.
class FastSecureDeleteDuringErase {
 public:
  explicit FastSecureDeleteDuringErase(Connection& connection)
      : connection_(connection), previous_(secureDeleteMode(connection)) {
    // SQLite applies the setting as it prepares the statement: a statement
    // that then fails may still have changed it.
    try {
      connection_.execute(secureDeleteStatement(2));
    } catch (...) {
      restore();
      throw;
    }
  }
  ~FastSecureDeleteDuringErase() { restore(); }
  FastSecureDeleteDuringErase(const FastSecureDeleteDuringErase&) = delete;
  FastSecureDeleteDuringErase& operator=(const FastSecureDeleteDuringErase&) = delete;

 private:
  void restore() noexcept {
    try {
      connection_.execute(secureDeleteStatement(previous_));
    } catch (...) {
      // Taken as the statement is prepared, so a failed one has set it too;
      // the erase's own error is the one to report.
    }
  }

  Connection& connection_;
  std::int64_t previous_;
};

}  // namespace

void eraseRecordedContent(Connection& connection) {
  for (auto table : kRecordedContentTables) deleteAll(connection, table);
}

EraseOutcome eraseAllData(std::int64_t nowMs, Connection& connection) {
  EraseOutcome outcome;
  connection.forEach("SELECT avatar_path FROM people WHERE avatar_path IS NOT NULL", {},
                     [&](const Row& row) { outcome.avatarPaths.push_back(row.text("avatar_path")); });
  connection.forEach("SELECT icon_path FROM site_identity WHERE icon_path IS NOT NULL AND icon_path <> ''",
                     {}, [&](const Row& row) { outcome.iconPaths.push_back(row.text("icon_path")); });

  // Emptied without their triggers, the tables are cleared in one pass
  // instead of row by row; the totals the triggers keep are emptied with them.
  bool ownershipChanges = false;
  for (auto table : kOwnershipRevisionTables) {
    ownershipChanges =
        ownershipChanges ||
        connection.queryInt64("SELECT EXISTS (SELECT 1 FROM " + std::string(table) + ")").value_or(0) != 0;
  }
  const FastSecureDeleteDuringErase fastSecureDelete(connection);
  const auto triggers = setTriggersAside(connection);
  eraseRecordedContent(connection);
  deleteAll(connection, "block_day_totals");
  deleteAll(connection, "other_block_totals");
  if (ownershipChanges) connection.execute("UPDATE stream_ownership_revisions SET revision = random()");
  // The things went without their triggers: what was kept of them is let go.
  connection.execute("UPDATE thing_revisions SET revision = random()");
  restoreTriggers(connection, triggers);
  for (auto table : kYouProfileTables) deleteAll(connection, table);
  for (auto table : kVisitTraceTables) deleteAll(connection, table);

  const auto eras = CivilTimeEras::load(connection);
  std::optional<Calendar> zone;
  if (!eras.empty()) zone = Calendar::inZone(eras.back().zoneID);
  connection.execute("DELETE FROM civil_time_eras");
  if (zone) CivilTimeEras::recordCurrentZone(*zone, nowMs, connection);

  deleteMetaValue(connection, "streamLinkerInputsDirty");
  deleteMetaValue(connection, "modelUpdatedWeek");
  deleteMetaValue(connection, "modelAbsorbedThrough");
  connection.run("DELETE FROM meta WHERE key LIKE ? AND key NOT IN (?, ?)",
                 sqlArguments("youProfile%", "youProfileAuthorityEpoch", "youProfileEraseEpoch"));
  upsertMetaValue(connection, "youProfileFeatureAdoptedAt", std::to_string(nowMs));
  upsertMetaValue(connection, "observationRecordSince", std::to_string(nowMs));
  raiseMetaCounter(connection, "youProfileAuthorityEpoch");
  raiseMetaCounter(connection, "youProfileEraseEpoch");
  upsertMetaValue(connection, kErasedFreePagesKey, "1");
  return outcome;
}

}  // namespace orlune
