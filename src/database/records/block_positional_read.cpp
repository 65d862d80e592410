#include "database/records/block_positional_read.h"

#include <cstdint>
#include <string>

#include "database/sql/row.h"

namespace orlune {

BlockColumnPositions BlockColumnPositions::of(const Row& row) {
  BlockColumnPositions p;
  const std::pair<std::string_view, int*> columns[] = {
      {"id", &p.id},
      {"start_ts", &p.start},
      {"end_ts", &p.end},
      {"app_name", &p.appName},
      {"bundle_id", &p.bundleID},
      {"window_title", &p.windowTitle},
      {"url", &p.url},
      {"app_path", &p.appPath},
      {"document_path", &p.documentPath},
      {"entity", &p.entity},
      {"category", &p.category},
      {"activity_type", &p.activityType},
      {"day", &p.day},
      {"thing_id", &p.thingID},
      {"site_domain", &p.siteDomain},
      {"work_type", &p.workType},
      {"ended_pulled", &p.endedPulled},
      {"engagement_signal_version", &p.engagementSignalVersion},
      {"first_typing_offset_ms", &p.firstTypingOffsetMs},
      {"brief_departure_count", &p.briefDepartureCount},
      {"brief_departure_duration_ms", &p.briefDepartureDurationMs},
      {"terminal_tool", &p.terminalTool},
      {"terminal_program", &p.terminalProgram},
      {"typing_seconds", &p.typingSeconds},
      {"active_seconds", &p.activeSeconds},
      {"media_seconds", &p.mediaSeconds},
      {"video_seconds", &p.videoSeconds},
  };
  const int count = row.columnCount();
  for (int index = 0; index < count; ++index) {
    const std::string name = row.columnName(index);
    for (const auto& [column, position] : columns) {
      if (*position < 0 && column == name) {
        *position = index;
        break;
      }
    }
  }
  return p;
}

namespace {

// Text into a string that may already hold a buffer (assign reuses it).
void assignPositionalText(std::string& into, std::string_view text) { into.assign(text.data(), text.size()); }

void assignPositionalText(std::optional<std::string>& into, const std::optional<std::string_view>& text) {
  if (!text) {
    into.reset();
  } else if (into) {
    into->assign(text->data(), text->size());
  } else {
    into.emplace(*text);
  }
}

}  // namespace

bool formBlockByPosition(const Row& row, const BlockColumnPositions& p,
                         const std::optional<std::string_view>& siteName, bool requireActivitySeconds,
                         Block& out) {
  bool odd = false;
  const auto integer = [&](int index) { return row.int64IfInteger(index, odd); };
  const auto text = [&](int index) { return row.textViewIfText(index, odd); };

  const auto id = integer(p.id);
  const auto start = integer(p.start);
  const auto end = integer(p.end);
  const auto appName = text(p.appName);
  const auto bundleID = text(p.bundleID);
  const auto category = text(p.category);
  const auto activityType = text(p.activityType);
  const auto day = text(p.day);
  const auto endedPulled = integer(p.endedPulled);
  const auto signalVersion = integer(p.engagementSignalVersion);
  const auto firstTypingOffset = integer(p.firstTypingOffsetMs);
  const auto departureCount = integer(p.briefDepartureCount);
  const auto departureDuration = integer(p.briefDepartureDurationMs);
  const auto siteDomain = text(p.siteDomain);
  const auto terminalTool = text(p.terminalTool);
  if (odd || !id || !start || !end || !appName || !bundleID || !category || !activityType || !day ||
      !endedPulled || (*endedPulled != 0 && *endedPulled != 1))
    return false;
  if (requireActivitySeconds && (!integer(p.typingSeconds) || !integer(p.activeSeconds) ||
                                 !integer(p.mediaSeconds) || !integer(p.videoSeconds)))
    return false;

  out.id = *id;
  out.start = *start;
  out.end = *end;
  std::int64_t duration = 0;
  if (*end > *start && __builtin_sub_overflow(*end, *start, &duration)) duration = INT64_MAX;
  out.durationMs = duration;
  out.terminalAgent = terminalTool ? terminalAgentFromRaw(*terminalTool) : std::nullopt;
  if (siteDomain && !siteDomain->empty() && siteName) {
    assignPositionalText(out.appName, *siteName);
  } else if (out.terminalAgent) {
    assignPositionalText(out.appName, displayName(*out.terminalAgent));
  } else {
    assignPositionalText(out.appName, *appName);
  }
  assignPositionalText(out.sourceAppName, appName);
  assignPositionalText(out.bundleID, *bundleID);
  assignPositionalText(out.windowTitle, text(p.windowTitle));
  assignPositionalText(out.url, text(p.url));
  assignPositionalText(out.appPath, text(p.appPath));
  assignPositionalText(out.documentPath, text(p.documentPath));
  assignPositionalText(out.entity, text(p.entity));
  out.thingID = integer(p.thingID);
  assignPositionalText(out.siteDomain, siteDomain);
  assignPositionalText(out.category, *category);
  assignPositionalText(out.activityType, *activityType);
  assignPositionalText(out.workType, text(p.workType));
  out.endedPulled = *endedPulled == 1;
  assignPositionalText(out.day, day);
  assignPositionalText(out.terminalProgram, text(p.terminalProgram));
  if (odd) return false;

  // The engagement exactly as BlockRow::engagement judges it.
  BlockRow signals;
  signals.start = *start;
  signals.end = *end;
  signals.engagementSignalVersion = signalVersion;
  signals.firstTypingOffsetMs = firstTypingOffset;
  signals.briefDepartureCount = departureCount;
  signals.briefDepartureDurationMs = departureDuration;
  out.engagement = signals.engagement();
  return true;
}

}  // namespace orlune
