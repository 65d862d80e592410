#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class Connection;

// One `egress_log` row read back.
struct EgressLogEntry {
  std::int64_t id = 0;
  std::chrono::system_clock::time_point timestamp;  // whole milliseconds
  std::string purpose;                              // as stored
  std::string host;
  std::int64_t bytesReceived = 0;

  static constexpr int kRowsShown = 200;

  // The newest 200 rows, plus the older rows of the last one's minute, newest
  // first. Rows lacking id, ts, purpose or host are skipped. Throws the
  // database's error. Run inside a read.
  static std::vector<EgressLogEntry> fetchRecent(Connection& connection);

  bool operator==(const EgressLogEntry&) const = default;
};

// One line of the egress log the user sees: the requests to one host within
// one minute.
struct EgressLogGroup {
  std::int64_t id = 0;  // of the newest entry
  std::string host;
  std::string purposes;                             // distinct purposes joined with ", "
  std::chrono::system_clock::time_point timestamp;  // of the newest entry

  struct Key {
    std::string host;
    std::int64_t minute = 0;  // floor of minutes since the Unix epoch
    bool operator==(const Key&) const = default;
  };

  // Newest first; equal timestamps: greater id first.
  static std::vector<EgressLogGroup> groups(const std::vector<EgressLogEntry>& entries);
  static std::optional<EgressLogGroup> fromEntries(std::vector<EgressLogEntry> entries);

  bool operator==(const EgressLogGroup&) const = default;
};

// Splits at commas, trims spaces and tabs, drops empty pieces.
std::vector<std::string> splitPurposeText(std::string_view text);

}  // namespace orlune
