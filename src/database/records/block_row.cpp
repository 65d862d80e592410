#include "database/records/block_row.h"

#include "database/sql/row.h"

namespace orlune {

std::optional<BlockEngagement> BlockRow::engagement() const {
  if (engagementSignalVersion != kEngagementSignalsWithTyping || !briefDepartureCount ||
      !briefDepartureDurationMs) {
    return std::nullopt;
  }
  std::int64_t count = *briefDepartureCount;
  std::int64_t duration = *briefDepartureDurationMs;
  if (count < 0 || duration < 0) return std::nullopt;
  if (count == 0 && duration != 0) return std::nullopt;
  TypingOnset onset = TypingOnset::measuredNoTyping();
  if (firstTypingOffsetMs) {
    // The block's length, 0 when its end precedes its start; computed without
    // overflow for any stored pair.
    std::int64_t length = 0;
    if (end > start && __builtin_sub_overflow(end, start, &length)) {
      length = INT64_MAX;
    }
    std::int64_t offset = *firstTypingOffsetMs;
    if (offset < 0 || offset > length) return std::nullopt;
    onset = TypingOnset::milliseconds(offset);
  }
  return BlockEngagement{onset, count, duration};
}

BlockRow BlockRow::decode(const Row& row) {
  BlockRow r;
  r.id = row.optionalInt64("id");
  r.start = row.int64("start_ts");
  r.end = row.int64("end_ts");
  r.appName = row.text("app_name");
  r.bundleID = row.text("bundle_id");
  r.windowTitle = row.optionalText("window_title");
  r.url = row.optionalText("url");
  r.appPath = row.optionalText("app_path");
  r.documentPath = row.optionalText("document_path");
  r.entity = row.optionalText("entity");
  r.category = row.text("category");
  r.activityType = row.text("activity_type");
  r.day = row.text("day");
  r.thingID = row.optionalInt64("thing_id");
  r.siteDomain = row.optionalText("site_domain");
  r.workType = row.optionalText("work_type");
  r.typingSeconds = row.int64("typing_seconds");
  r.activeSeconds = row.int64("active_seconds");
  r.mediaSeconds = row.int64("media_seconds");
  r.videoSeconds = row.int64("video_seconds");
  r.endedPulled = row.boolean("ended_pulled");
  r.engagementSignalVersion = row.optionalInt64("engagement_signal_version");
  r.firstTypingOffsetMs = row.optionalInt64("first_typing_offset_ms");
  r.briefDepartureCount = row.optionalInt64("brief_departure_count");
  r.briefDepartureDurationMs = row.optionalInt64("brief_departure_duration_ms");
  r.terminalTool = row.optionalText("terminal_tool");
  r.terminalProgram = row.optionalText("terminal_program");
  return r;
}

RecordColumns BlockRow::encode() const {
  RecordColumns c;
  c.add("id", id)
      .add("start_ts", start)
      .add("end_ts", end)
      .add("app_name", appName)
      .add("bundle_id", bundleID)
      .add("window_title", windowTitle)
      .add("url", url)
      .add("app_path", appPath)
      .add("document_path", documentPath)
      .add("entity", entity)
      .add("category", category)
      .add("activity_type", activityType)
      .add("day", day)
      .add("thing_id", thingID)
      .add("site_domain", siteDomain)
      .add("work_type", workType)
      .add("typing_seconds", typingSeconds)
      .add("active_seconds", activeSeconds)
      .add("media_seconds", mediaSeconds)
      .add("video_seconds", videoSeconds)
      .add("ended_pulled", endedPulled)
      .add("engagement_signal_version", engagementSignalVersion)
      .add("first_typing_offset_ms", firstTypingOffsetMs)
      .add("brief_departure_count", briefDepartureCount)
      .add("brief_departure_duration_ms", briefDepartureDurationMs)
      .add("terminal_tool", terminalTool)
      .add("terminal_program", terminalProgram);
  return c;
}

}  // namespace orlune
