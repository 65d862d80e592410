#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/block_engagement.h"
#include "database/records/record_columns.h"

namespace orlune {

class Row;

// The stored engagement_signal_version values. Engagement counted with the
// key-down count: the typing counter and the first typing are measured.
inline constexpr std::int64_t kEngagementSignalsWithTyping = 1;
// Engagement counted where the desktop gives no key-down count (a window of
// a Wayland compositor): active, media and video seconds and the brief
// departures are measured; typing_seconds holds 0 and no first typing is
// stored, and neither means "no typing".
inline constexpr std::int64_t kEngagementSignalsWithoutTyping = 2;

// One row of `blocks`, the stored form of a recorded block of activity.
struct BlockRow {
  static constexpr std::string_view databaseTableName = "blocks";

  std::optional<std::int64_t> id;  // absent before insertion
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string appName;
  std::string bundleID;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;
  std::optional<std::string> appPath;
  std::optional<std::string> documentPath;
  std::optional<std::string> entity;
  std::string category;
  std::string activityType;
  std::string day;
  std::optional<std::int64_t> thingID;
  std::optional<std::string> siteDomain;
  std::optional<std::string> workType;
  std::int64_t typingSeconds = 0;
  std::int64_t activeSeconds = 0;
  std::int64_t mediaSeconds = 0;
  std::int64_t videoSeconds = 0;
  bool endedPulled = false;
  std::optional<std::int64_t> engagementSignalVersion;
  std::optional<std::int64_t> firstTypingOffsetMs;
  std::optional<std::int64_t> briefDepartureCount;
  std::optional<std::int64_t> briefDepartureDurationMs;
  std::optional<std::string> terminalTool;
  std::optional<std::string> terminalProgram;

  bool operator==(const BlockRow&) const = default;

  // The engagement when the stored signals are of version 1 and consistent;
  // nothing otherwise (never an error).
  std::optional<BlockEngagement> engagement() const;
  // False for a block recorded without a key-down count: its typing counter
  // says nothing.
  bool typingMeasured() const { return engagementSignalVersion != kEngagementSignalsWithoutTyping; }

  // Throws DecodingError when a required column is missing or NULL.
  static BlockRow decode(const Row& row);
  // All 27 columns; an absent id lets the database assign one.
  RecordColumns encode() const;
};

// What the captured-block write reports.
struct CapturedBlockWriteResult {
  bool inserted = false;
  bool didTruncate = false;
  bool operator==(const CapturedBlockWriteResult&) const = default;
};

}  // namespace orlune
