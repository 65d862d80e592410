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

  eraseRecordedContent(connection);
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
  return outcome;
}

}  // namespace orlune
