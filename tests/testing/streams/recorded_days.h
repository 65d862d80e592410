#pragma once
// More recording on a history, for the benchmarks and tools of the stream
// model: the history's last days recorded again right after it, as if the
// same work went on.

#include <cstdint>
#include <string>

#include "database/sql/connection.h"

namespace orlune::testing {

struct RecordedDays {
  std::int64_t blocks = 0;  // blocks written
  std::int64_t endMs = 0;   // the latest end among them
  std::string lastDay;      // the day of the last of them
};

// Copies the blocks and copy edges of the history's last `days` days with
// blocks to the same times that many calendar days (the copied days' span)
// later, inside the caller's write. Every thing whose id is a multiple of
// ten comes back as a new thing of its own (same label, kind, anchors and
// project root under another identity key), as a person's new documents
// and pages would; the others are the same things again.
inline RecordedDays recordDaysAgain(Connection& c, int days) {
  const std::string first =
      c.queryText("SELECT MIN(day) FROM (SELECT DISTINCT day FROM blocks ORDER BY day DESC LIMIT ?)",
                  sqlArguments(static_cast<std::int64_t>(days)))
          .value_or("");
  const std::int64_t shiftDays =
      c.queryInt64("SELECT CAST(julianday(MAX(day)) - julianday(?) AS INTEGER) + 1 FROM blocks",
                   sqlArguments(first))
          .value_or(1);
  const std::int64_t shiftMs = shiftDays * 86'400'000;
  const std::string modifier = "+" + std::to_string(shiftDays) + " days";
  const std::string suffix = "#again" + std::to_string(shiftDays) + "-" +
                             std::to_string(c.queryInt64("SELECT MAX(id) FROM blocks").value_or(0));
  c.run(
      "INSERT OR IGNORE INTO things (identity_key, label, kind, anchors, project_root)\n"
      "SELECT identity_key || ?, label, kind, anchors, project_root FROM things\n"
      "WHERE id % 10 = 0 AND id IN (SELECT thing_id FROM blocks WHERE day >= ?)\n"
      "ORDER BY id",
      sqlArguments(suffix, first));
  const std::int64_t before = c.queryInt64("SELECT COUNT(*) FROM blocks").value_or(0);
  c.run(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, entity,\n"
      "  category, activity_type, day, thing_id, site_domain, work_type, document_path, typing_seconds,\n"
      "  active_seconds, media_seconds, video_seconds, engagement_signal_version)\n"
      "SELECT b.start_ts + ?, b.end_ts + ?, b.app_name, b.bundle_id, b.window_title, b.url, b.app_path,\n"
      "  b.entity, b.category, b.activity_type, date(b.day, ?),\n"
      "  CASE WHEN b.thing_id % 10 = 0 THEN (SELECT n.id FROM things t JOIN things n\n"
      "    ON n.identity_key = t.identity_key || ? WHERE t.id = b.thing_id) ELSE b.thing_id END,\n"
      "  b.site_domain, b.work_type, b.document_path, b.typing_seconds, b.active_seconds, b.media_seconds,\n"
      "  b.video_seconds, b.engagement_signal_version\n"
      "FROM blocks b WHERE b.day >= ? ORDER BY b.start_ts, b.id",
      sqlArguments(shiftMs, shiftMs, modifier, suffix, first));
  c.run(
      "INSERT INTO copy_edges (ts, day, from_key, to_key)\n"
      "SELECT ts + ?, date(day, ?), from_key, to_key FROM copy_edges WHERE day >= ? ORDER BY id",
      sqlArguments(shiftMs, modifier, first));
  RecordedDays recorded;
  recorded.blocks = c.queryInt64("SELECT COUNT(*) FROM blocks").value_or(0) - before;
  recorded.endMs = c.queryInt64("SELECT MAX(end_ts) FROM blocks").value_or(0);
  recorded.lastDay = c.queryText("SELECT MAX(day) FROM blocks").value_or("");
  return recorded;
}

}  // namespace orlune::testing
