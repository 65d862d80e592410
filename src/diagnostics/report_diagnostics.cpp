#include "diagnostics/report_diagnostics.h"

#include <nlohmann/json.hpp>

#include "base/regex.h"

namespace orlune {

std::string_view rawText(ReportDiagnostics::Permission permission) {
  switch (permission) {
    case ReportDiagnostics::Permission::granted:
      return "granted";
    case ReportDiagnostics::Permission::denied:
      return "denied";
    case ReportDiagnostics::Permission::notAsked:
      return "not asked";
    case ReportDiagnostics::Permission::unknown:
      break;
  }
  return "unknown";
}

std::string_view rawText(ReportDiagnostics::Recording recording) {
  switch (recording) {
    case ReportDiagnostics::Recording::on:
      return "on";
    case ReportDiagnostics::Recording::paused:
      return "paused";
    case ReportDiagnostics::Recording::off:
      break;
  }
  return "off";
}

std::string_view rawText(ReportDiagnostics::CountedTable table) {
  switch (table) {
    case ReportDiagnostics::CountedTable::blocks:
      return "blocks";
    case ReportDiagnostics::CountedTable::things:
      return "things";
    case ReportDiagnostics::CountedTable::streams:
      return "streams";
    case ReportDiagnostics::CountedTable::events:
      return "events";
    case ReportDiagnostics::CountedTable::people:
      break;
  }
  return "people";
}

std::string ReportDiagnostics::distributionText() const {
  if (!distributionName || distributionName->empty()) return macOSVersion;
  if (macOSVersion == "unknown") return *distributionName;
  return *distributionName + ", version " + macOSVersion;
}

std::vector<std::pair<std::string, std::string>> ReportDiagnostics::reviewRows() const {
  const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
  std::string rows;
  for (const CountedTable table : kCountedTables) {
    if (!rows.empty()) rows += ", ";
    rows += rawText(table);
    rows += ' ';
    const auto count = rowCounts.find(table);
    rows += count == rowCounts.end() ? std::string("unknown") : std::to_string(count->second);
  }
  return {
      {"App version", appVersion + " (build " + appBuild + ")"},
      {"Linux distribution", distributionText()},
      {"Computer", macModel + " (" + std::string(rawText(architecture)) + ")"},
      {"Accessibility", std::string(rawText(accessibility))},
      {"Notifications", std::string(rawText(notifications))},
      {"Calendar access", std::string(rawText(calendarAccess))},
      {"Calendar feature", onOff(calendarFeature)},
      {"People feature", onOff(peopleFeature)},
      {"Recording", std::string(rawText(recording))},
      {"Database", databaseMegabytes ? std::to_string(*databaseMegabytes) + " MB" : std::string("unknown")},
      {"Rows", rows},
  };
}

nlohmann::ordered_json encodeReportDiagnostics(const ReportDiagnostics& d) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["appVersion"] = d.appVersion;
  out["appBuild"] = d.appBuild;
  out["macOSVersion"] = d.macOSVersion;
  out["architecture"] = std::string(rawText(d.architecture));
  out["macModel"] = d.macModel;
  out["accessibility"] = std::string(rawText(d.accessibility));
  out["notifications"] = std::string(rawText(d.notifications));
  out["calendarAccess"] = std::string(rawText(d.calendarAccess));
  out["calendarFeature"] = d.calendarFeature;
  out["peopleFeature"] = d.peopleFeature;
  out["recording"] = std::string(rawText(d.recording));
  out["databaseMegabytes"] =
      d.databaseMegabytes ? nlohmann::ordered_json(*d.databaseMegabytes) : nlohmann::ordered_json(nullptr);
  for (const auto table : ReportDiagnostics::kCountedTables) {
    const auto count = d.rowCounts.find(table);
    out[std::string(rawText(table)) + "Rows"] =
        count == d.rowCounts.end() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(count->second);
  }
  return out;
}

std::int64_t databaseMegabytes(std::int64_t bytes) { return (bytes + 524'288) / 1'048'576; }

std::string validatedMachineModel(const std::optional<std::string>& model) {
  static const Regex pattern = Regex::literal(R"(\A[A-Za-z]{1,20}[0-9]{1,3},[0-9]{1,3}\z)");
  if (!model || !pattern.contains(*model)) return "unknown";
  return *model;
}

}  // namespace orlune
