#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/report_architecture.h"

namespace orlune {

// The facts about the application and the machine a problem report carries:
// versions, machine model, permission and feature states, the database's
// size and the number of rows of five tables — never their contents.
struct ReportDiagnostics {
  using Architecture = ReportArchitecture;
  enum class Permission { granted, denied, notAsked, unknown };
  enum class Recording { on, paused, off };
  enum class CountedTable { blocks, things, streams, events, people };
  static constexpr std::array<CountedTable, 5> kCountedTables = {CountedTable::blocks, CountedTable::things,
                                                                 CountedTable::streams, CountedTable::events,
                                                                 CountedTable::people};

  std::string appVersion = "unknown";
  std::string appBuild = "unknown";
  std::string macOSVersion = "unknown";  // the operating system's, major.minor.patch
  // The distribution's name as people know it ("Debian GNU/Linux 12
  // (bookworm)"), shown in the review beside the version numbers; not sent.
  std::optional<std::string> distributionName;
  Architecture architecture = Architecture::unknown;
  std::string macModel = "unknown";  // the machine's model identifier
  Permission accessibility = Permission::unknown;
  Permission notifications = Permission::unknown;
  Permission calendarAccess = Permission::unknown;
  bool calendarFeature = false;
  bool peopleFeature = false;
  Recording recording = Recording::off;
  std::optional<std::int64_t> databaseMegabytes;   // nothing when the size was not readable
  std::map<CountedTable, std::int64_t> rowCounts;  // a table whose count was not readable is missing

  bool operator==(const ReportDiagnostics&) const = default;

  // The distribution's name with the version numbers sent ("Debian
  // GNU/Linux 12 (bookworm), version 12.11.0"); the numbers alone when the
  // name is unknown.
  std::string distributionText() const;
  // The eleven (label, value) rows of the review text, in order.
  std::vector<std::pair<std::string, std::string>> reviewRows() const;
};

std::string_view rawText(
    ReportDiagnostics::Permission permission);  // "granted", "denied", "not asked", "unknown"
std::string_view rawText(ReportDiagnostics::Recording recording);  // "on", "paused", "off"
std::string_view rawText(ReportDiagnostics::CountedTable table);   // the table's name

// The JSON object: every key present, absent numbers as null, in the order
// of the fields (writers sort keys when they send).
nlohmann::ordered_json encodeReportDiagnostics(const ReportDiagnostics& diagnostics);

// (bytes + 524,288) / 1,048,576: the size to the nearest mebibyte, halves up.
std::int64_t databaseMegabytes(std::int64_t bytes);

// The model identifier when the whole text reads like "MacBookPro18,3"
// (letters, then a major and a minor number joined by a comma); else "unknown".
std::string validatedMachineModel(const std::optional<std::string>& model);

}  // namespace orlune
