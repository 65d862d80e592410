#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/records/block.h"
#include "model/day/day_snapshot_sources.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"

namespace orlune::history_day_test {

inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 60 * kMinute;
// 2025-03-05 00:00 UTC, a Wednesday.
inline constexpr std::int64_t kDayStart = 1'741'132'800'000;
inline const std::string kDay = "2025-03-05";

// A stored block of an application (no site) on a thing, minutes after
// kDayStart.
inline Block dayBlock(std::int64_t id, std::int64_t startMinute, std::int64_t minutes,
                      std::optional<std::int64_t> thing = std::nullopt, std::string app = "Editor",
                      std::string workType = "Coding") {
  Block block;
  block.id = id;
  block.start = kDayStart + startMinute * kMinute;
  block.end = block.start + minutes * kMinute;
  block.durationMs = minutes * kMinute;
  block.appName = app;
  block.bundleID = "org.example." + app;
  block.thingID = thing;
  block.activityType = "app";
  block.workType = std::move(workType);
  block.category = "Development";
  block.day = kDay;
  return block;
}

// Each thing owned by one stream over every span.
inline StreamOwnershipSnapshot ownershipOf(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& thingToStream) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  for (const auto& [thing, stream] : thingToStream) {
    candidates[thing].push_back({stream, MembershipEvidenceMethod::anchor, std::nullopt, std::nullopt, 0});
  }
  return StreamOwnershipSnapshot(std::move(candidates), {}, {}, {});
}

inline StreamSummary streamNamed(std::int64_t id, std::string name, std::int64_t totalMs = 0) {
  StreamSummary stream;
  stream.id = id;
  stream.name = std::move(name);
  stream.totalMs = totalMs;
  return stream;
}

inline DaySnapshotMeetingSpan meetingSpan(std::int64_t startMinute, std::int64_t endMinute,
                                          std::optional<std::string> title = std::nullopt,
                                          std::vector<std::string> attendees = {}) {
  DaySnapshotMeetingSpan span;
  span.start = kDayStart + startMinute * kMinute;
  span.end = kDayStart + endMinute * kMinute;
  span.eventTitle = std::move(title);
  span.attendees = std::move(attendees);
  return span;
}

}  // namespace orlune::history_day_test
