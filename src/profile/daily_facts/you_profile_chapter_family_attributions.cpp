// The attribution rows of the chapter families: deleted with a day's
// chapter facts, and moved onto the surviving stream when streams merge.
#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_attribution.h"

namespace orlune {

namespace {

constexpr std::string_view kChapterStreamPrefix = "stream:";

}  // namespace

void YouProfileAttribution::deleteChapterFamilies(std::string_view day, Connection& connection) {
  connection.run("DELETE FROM you_profile_attributions WHERE day = ? AND family IN (?, ?, ?, ?, ?, ?)",
                 sqlArguments(day, "tool_hours", "session_tools", "session_loop", "session_loop_move",
                              "stream_hours", "planned_block"));
}

void YouProfileAttribution::mergeStream(std::int64_t mergedStreamID, std::int64_t survivingStreamID,
                                        Connection& connection) {
  if (mergedStreamID == survivingStreamID || !connection.tableExists("you_profile_attributions")) return;
  const std::string from = std::string(kChapterStreamPrefix) + std::to_string(mergedStreamID);
  const std::string into = std::string(kChapterStreamPrefix) + std::to_string(survivingStreamID);
  connection.run(
      "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
      "display_name, "
      "contribution_count, contribution_ms) "
      "SELECT day, family, arm, case_role, case_key, ?, ?, contribution_count, contribution_ms "
      "FROM you_profile_attributions WHERE identity_key = ? AND family IN (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(day, family, arm, case_role, case_key, identity_key) DO UPDATE SET "
      "contribution_count = contribution_count + excluded.contribution_count, "
      "contribution_ms = contribution_ms + excluded.contribution_ms",
      sqlArguments(into, into, from, "tool_hours", "session_tools", "session_loop", "session_loop_move",
                   "stream_hours", "planned_block"));
  connection.run(
      "DELETE FROM you_profile_attributions WHERE identity_key = ? AND family IN (?, ?, ?, ?, ?, ?)",
      sqlArguments(from, "tool_hours", "session_tools", "session_loop", "session_loop_move", "stream_hours",
                   "planned_block"));
}

}  // namespace orlune
