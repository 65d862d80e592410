#pragma once

// Rows for the source loaders' tests, written with bound parameters into a
// migrated test database.

#include <cstdint>
#include <optional>
#include <string>

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_facts.h"

namespace orlune::source_test {

struct AttributionRow {
  std::string day;
  std::string family;
  std::string arm;
  std::string caseRole;
  std::int64_t caseKey = 0;
  std::string identityKey;
  std::string displayName;
  std::int64_t count = 1;
  std::int64_t ms = 0;
};

inline void insertAttribution(Connection& c, const AttributionRow& row) {
  c.runWith(
      "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
      "display_name, "
      "contribution_count, contribution_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      row.day, row.family, row.arm, row.caseRole, row.caseKey, row.identityKey,
      row.displayName.empty() ? row.identityKey : row.displayName, row.count, row.ms);
}

// One "stream_hours" row: the stream's time that day.
inline void insertStreamHours(Connection& c, const std::string& day, std::int64_t streamID, std::int64_t ms) {
  const std::string key = "stream:" + std::to_string(streamID);
  insertAttribution(c, {day, "stream_hours", "time", "stream", 0, key, key, 1, ms});
}

inline void insertChapterFacts(Connection& c, const std::string& day, const YouProfileChapterFacts& facts,
                               std::int64_t version = 1) {
  c.runWith("INSERT OR REPLACE INTO you_profile_chapter_facts (day, version, facts_json) VALUES (?, ?, ?)",
            day, version, facts.jsonText());
}

inline YouProfileChapterFacts activeChapterFacts(std::int64_t activeMs = 3'600'000, int sessions = 0) {
  YouProfileChapterFacts facts;
  facts.activeMs = activeMs;
  if (activeMs > 0) facts.firstActivityMinute = 540;
  for (int i = 0; i < sessions; ++i) facts.workingSessionsMs.push_back(1'800'000);
  return facts;
}

inline void insertStream(Connection& c, std::int64_t id, const std::string& name,
                         const std::optional<std::string>& designation = std::nullopt) {
  c.runWith(
      "INSERT INTO streams (id, anchor_key, name, designation, created_ts, last_evidence_ts) VALUES (?, ?, "
      "?, ?, 0, 0)",
      id, "anchor-" + std::to_string(id), name, designation);
}

inline void insertPin(Connection& c, std::int64_t id, const std::string& kind, const std::string& payload,
                      std::int64_t createdTs, std::optional<std::int64_t> streamID = std::nullopt) {
  c.runWith("INSERT INTO pins (id, kind, stream_id, payload, created_ts) VALUES (?, ?, ?, ?, ?)", id, kind,
            streamID, payload, createdTs);
}

}  // namespace orlune::source_test
