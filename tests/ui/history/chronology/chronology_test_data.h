#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "database/records/day_event.h"
#include "model/streams/stream_stretches.h"
#include "ui/history/day/history_meeting.h"

namespace orlune::chronology_test {

inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 60 * kMinute;
inline constexpr std::int64_t kDayStart = 1'741'132'800'000;  // 2025-03-05 00:00 UTC

// An instant `minutes` after the day's start.
inline constexpr std::int64_t at(std::int64_t minutes) { return kDayStart + minutes * kMinute; }

// A stored block from minute `from` to minute `to`.
inline Block block(std::int64_t id, std::int64_t from, std::int64_t to, std::string app = "Editor",
                   std::string workType = "Coding", std::optional<std::string> site = std::nullopt) {
  Block b;
  b.id = id;
  b.start = at(from);
  b.end = at(to);
  b.durationMs = b.end - b.start;
  b.appName = app;
  b.bundleID = "org.example." + app;
  b.activityType = "app";
  b.workType = std::move(workType);
  b.siteDomain = std::move(site);
  b.category = "Development";
  return b;
}

// A block with exact millisecond bounds.
inline Block blockMs(std::int64_t id, std::int64_t start, std::int64_t durationMs, std::string app = "Editor",
                     std::string workType = "Coding") {
  Block b = block(id, 0, 0, std::move(app), std::move(workType));
  b.start = start;
  b.end = start + durationMs;
  b.durationMs = durationMs;
  return b;
}

inline StreamStretch stretch(std::int64_t streamID, std::vector<Block> blocks) {
  StreamStretch s;
  s.streamID = streamID;
  s.start = blocks.front().start;
  s.end = blocks.front().end;
  for (const Block& b : blocks) {
    s.start = std::min(s.start, b.start);
    s.end = std::max(s.end, b.end);
    s.trackedMs += b.durationMs;
  }
  s.blocks = std::move(blocks);
  return s;
}

inline HistoryMeeting meeting(std::int64_t from, std::int64_t to, std::vector<Block> blocks = {}) {
  HistoryMeeting m;
  m.start = at(from);
  m.end = at(to);
  m.blocks = std::move(blocks);
  return m;
}

inline DayEvent unobserved(std::int64_t startMs, std::int64_t endMs, std::optional<UnobservedCause> cause) {
  DayEvent e;
  e.kind = DayEvent::Kind::unobserved;
  e.start = startMs;
  e.end = endMs;
  e.cause = cause;
  return e;
}

inline std::vector<const Block*> pointers(const std::vector<Block>& blocks) {
  std::vector<const Block*> out;
  for (const Block& b : blocks) out.push_back(&b);
  return out;
}

}  // namespace orlune::chronology_test
