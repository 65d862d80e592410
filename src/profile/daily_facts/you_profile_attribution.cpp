#include "profile/daily_facts/you_profile_attribution.h"

#include "base/logger.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "database/upkeep/held_day_work.h"
#include "profile/daily_facts/identity_normalization.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {

namespace {

namespace YPA = YouProfileAnalytics;

constexpr std::string_view kBrowserFamily = "browser_fragmentation";
constexpr std::string_view kResearchFamily = "research_to_creation";

// The condition text is a constant of this file, never built from data.
constexpr std::string_view kChapterFamilyCondition =
    "family NOT IN ('tool_hours', 'session_tools', 'session_loop', 'session_loop_move', 'stream_hours', "
    "'planned_block')";

std::optional<std::string> creationIdentityOf(const std::string& appKey) {
  if (appKey == "agent:claude_code" || appKey == "agent:codex") return appKey;
  if (auto key = YouProfileChapterFactBuilder::normalizedKey(appKey, false)) return "app:" + *key;
  return std::nullopt;
}

std::optional<std::string> researchIdentityOf(const std::string& siteKey) {
  if (auto host = YouProfileChapterFactBuilder::normalizedKey(siteKey, true)) return "site:" + *host;
  return std::nullopt;
}

void appendFlowSide(std::vector<YouProfileAttribution>& rows, std::string_view day, std::string_view arm,
                    std::string_view role, std::int64_t caseKey, const YPA::Activities& side, bool research,
                    const std::map<std::string, std::string>& appNames) {
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> totals;
  std::vector<std::string> order;
  for (const auto& a : side) {
    const auto& key = research ? a.browserSiteKey : a.appKey;
    if (!key) continue;
    const auto identity = research ? researchIdentityOf(*key) : creationIdentityOf(*key);
    if (!identity) continue;
    auto [it, inserted] = totals.try_emplace(*identity, 0, 0);
    if (inserted) order.push_back(*identity);
    it->second.first += 1;
    it->second.second += a.interval.length();
  }
  for (const auto& identity : order) {
    const auto& [count, ms] = totals.at(identity);
    rows.push_back({std::string(day), std::string(kResearchFamily), std::string(arm), std::string(role),
                    caseKey, identity, YouProfileAttribution::displayNameFor(identity, appNames), count, ms});
  }
}

void upsertAttributionDay(const YouProfileAttributionDay& attributionDay, Connection& connection) {
  connection.run(
      "INSERT INTO you_profile_attribution_days (day, projection_version, derivation_version, "
      "schedule_revision, "
      "availability) VALUES (?, ?, ?, ?, ?) ON CONFLICT(day) DO UPDATE SET projection_version = "
      "excluded.projection_version, derivation_version = excluded.derivation_version, schedule_revision = "
      "excluded.schedule_revision, availability = excluded.availability",
      sqlArguments(attributionDay.day, attributionDay.projectionVersion, attributionDay.derivationVersion,
                   attributionDay.scheduleRevision, attributionDay.availability));
}

}  // namespace

std::string_view YouProfileAttribution::chapterFamilyCondition() { return kChapterFamilyCondition; }

YouProfileAttribution YouProfileAttribution::decode(const Row& row) {
  return {row.text("day"),
          row.text("family"),
          row.text("arm"),
          row.text("case_role"),
          row.int64("case_key"),
          row.text("identity_key"),
          row.text("display_name"),
          row.int64("contribution_count"),
          row.int64("contribution_ms")};
}

std::vector<YouProfileAttribution> YouProfileAttribution::fetchDay(std::string_view day,
                                                                   Connection& connection) {
  return connection.fetchAll<YouProfileAttribution>(
      "SELECT * FROM you_profile_attributions WHERE day = ? ORDER BY day, family, arm, case_role, case_key, "
      "identity_key",
      sqlArguments(day), &YouProfileAttribution::decode);
}

std::vector<YouProfileAttribution> YouProfileAttribution::dayFactFamilies(
    std::string_view day, const YPA::Activities& activities, const YPA::Intervals& unobserved,
    const YPA::Intervals& meetings, std::int64_t windowStart, std::int64_t windowEnd,
    const std::map<std::string, std::string>& appNames) {
  const YPA::Intervals recorded = YPA::subtracting({{windowStart, windowEnd}}, unobserved);
  const YPA::Intervals recordedMeetings = YPA::intersection(meetings, recorded);
  const YPA::Intervals free = YPA::subtracting(recorded, recordedMeetings);
  const YPA::Segments segments = YPA::segmentActivities(activities, free);

  std::vector<YouProfileAttribution> rows;
  std::int64_t visit = 0;
  for (std::size_t i = 0; i < free.size() && i < segments.size(); ++i) {
    if (segments[i].empty()) continue;
    const std::string arm =
        YPA::isMeetingBounded(free[i], recordedMeetings) ? "meeting_bounded" : "other_free";
    for (const auto& a : segments[i]) {
      if (!a.browserSiteKey) continue;
      if (const auto identity = researchIdentityOf(*a.browserSiteKey)) {
        rows.push_back({std::string(day), std::string(kBrowserFamily), arm, "visit", visit, *identity,
                        displayNameFor(*identity, appNames), 1, a.interval.length()});
      }
      ++visit;  // a visit whose site does not normalise still takes its case key
    }
  }

  const auto cases = YPA::flowCases(segments);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::string_view arm = cases[k].isForward ? "forward" : "reverse";
    const auto caseKey = static_cast<std::int64_t>(k);
    appendFlowSide(rows, day, arm, "research", caseKey, cases[k].reading, true, appNames);
    appendFlowSide(rows, day, arm, "creation", caseKey, cases[k].making, false, appNames);
  }
  return rows;
}

void YouProfileAttribution::saveDayFactFamilies(
    const YouProfileDayFactRow& row, const YPA::Activities& activities, const YPA::Intervals& unobserved,
    const YPA::Intervals& meetings, std::int64_t windowStart, std::int64_t windowEnd,
    const std::map<std::string, std::string>& appNames, Connection& connection, const Logger* logger) {
  const auto rows =
      dayFactFamilies(row.day, activities, unobserved, meetings, windowStart, windowEnd, appNames);
  deleteDayFactFamilies(row.day, connection);
  connection.run("DELETE FROM you_profile_attribution_days WHERE day = ?", sqlArguments(row.day));
  connection.run(
      "INSERT INTO you_profile_attribution_days (day, projection_version, derivation_version, "
      "schedule_revision, "
      "availability) VALUES (?, ?, ?, ?, 'available')",
      sqlArguments(row.day, kProjectionVersion, row.derivationVersion, row.scheduleRevision));
  for (const auto& r : rows) {
    connection.run(
        "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
        "display_name, "
        "contribution_count, contribution_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        sqlArguments(r.day, r.family, r.arm, r.caseRole, r.caseKey, r.identityKey, r.displayName,
                     r.contributionCount, r.contributionMs));
  }
  MetaStore::incrementAuthorityEpoch(connection);
  prune(connection, logger);
}

void YouProfileAttribution::saveUnavailableDay(const YouProfileDayFactRow& row, Connection& connection,
                                               const Logger* logger) {
  deleteDayFactFamilies(row.day, connection);
  upsertAttributionDay(
      {row.day, kProjectionVersion, row.derivationVersion, row.scheduleRevision, "unavailable"}, connection);
  MetaStore::incrementAuthorityEpoch(connection);
  prune(connection, logger);
}

void YouProfileAttribution::deleteDay(std::string_view day, Connection& connection) {
  connection.run("DELETE FROM you_profile_attributions WHERE day = ?", sqlArguments(day));
  connection.run("DELETE FROM you_profile_attribution_days WHERE day = ?", sqlArguments(day));
  MetaStore::incrementAuthorityEpoch(connection);
}

void YouProfileAttribution::deleteDayFactFamilies(std::string_view day, Connection& connection) {
  static const std::string sql =
      "DELETE FROM you_profile_attributions WHERE day = ? AND " + std::string(kChapterFamilyCondition);
  connection.run(sql, sqlArguments(day));
}

void YouProfileAttribution::prune(Connection& connection, const Logger* logger) {
  // Over every stored day: once per batch of days rewritten in one write.
  HeldDayWork::runOrHold(connection, "you profile attribution prune",
                         [logger](Connection& c) { pruneNow(c, logger); });
}

void YouProfileAttribution::pruneNow(Connection& connection, const Logger* logger) {
  const auto state = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, connection));
  if (!state.evidenceCompatibleRevision) {
    if (logger) {
      logger->warning(LogCategory::You,
                      "You profile attribution prune skipped: the stored working schedule does not decode");
    }
    return;
  }
  static const std::string currentDays =
      "SELECT day FROM you_profile_day_facts WHERE derivation_version = ? AND schedule_revision = ? "
      "ORDER BY day DESC LIMIT ?";
  // The stored days are found by one index seek each (the primary key
  // begins with day), so the delete visits only the rows of the days it
  // removes rather than every row of a year of attributions.
  static const std::string pruneAttributions =
      "WITH RECURSIVE stored(day) AS (SELECT MIN(day) FROM you_profile_attributions UNION ALL "
      "SELECT (SELECT MIN(day) FROM you_profile_attributions WHERE day > stored.day) FROM stored "
      "WHERE stored.day IS NOT NULL) "
      "DELETE FROM you_profile_attributions WHERE day IN (SELECT day FROM stored WHERE day IS NOT NULL AND "
      "day NOT IN (" +
      currentDays + ")) AND " + std::string(kChapterFamilyCondition);
  static const std::string pruneDays =
      "DELETE FROM you_profile_attribution_days WHERE day NOT IN (" + currentDays + ")";
  const auto arguments = sqlArguments(YouProfileDayFactRow::kDerivationVersion,
                                      *state.evidenceCompatibleRevision, kRetainedDays);
  // The delete reads the rows of every day before the kept ones (the
  // chapters' families stay there): through the reads' small page cache,
  // so that each batch of rewritten days does not fill the writer's large
  // one with them while the launch's relink reads the whole history beside.
  // Only pages it reads are let go; the batch's written pages stay.
  const Connection::PageCacheLimit cache(connection, DatabaseQueue::kReadPageCacheBytes);
  connection.run(pruneAttributions, arguments);
  connection.run(pruneDays, arguments);
}

std::string YouProfileAttribution::displayNameFor(std::string_view identityKey,
                                                  const std::map<std::string, std::string>& appNames) {
  if (identityKey == "agent:claude_code") return "Claude Code";
  if (identityKey == "agent:codex") return "Codex";
  constexpr std::string_view kAppPrefix = "app:";
  if (identityKey.starts_with(kAppPrefix)) {
    const std::string_view rest = identityKey.substr(kAppPrefix.size());
    if (!appNames.empty()) {
      if (const auto it = appNames.find(std::string(rest)); it != appNames.end()) {
        if (auto name = YouProfileChapterFactBuilder::appDisplayName(it->second)) return *name;
      }
    }
    return std::string(rest);
  }
  return std::string(identityKey.size() > 5 ? identityKey.substr(5) : std::string_view{});
}

YouProfileAttributionDay YouProfileAttributionDay::decode(const Row& row) {
  return {row.text("day"), row.int64("projection_version"), row.int64("derivation_version"),
          row.optionalInt64("schedule_revision"), row.text("availability")};
}

std::optional<YouProfileAttributionDay> YouProfileAttributionDay::fetch(std::string_view day,
                                                                        Connection& connection) {
  return connection.fetchOne<YouProfileAttributionDay>(
      "SELECT * FROM you_profile_attribution_days WHERE day = ?", sqlArguments(day),
      &YouProfileAttributionDay::decode);
}

}  // namespace orlune
