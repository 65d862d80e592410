#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/block.h"

namespace orlune {

// Time under one key of a breakdown.
struct Total {
  std::string key;
  std::int64_t ms = 0;
  bool operator==(const Total&) const = default;
};

// Time of one application, site or private browser window.
struct AppTotal {
  std::string key;  // display label: the appName of the latest block counted under the entry
  std::int64_t ms = 0;
  std::string category;
  std::string bundleID;
  std::optional<std::string> appPath;
  std::optional<std::string> siteDomain;
  bool operator==(const AppTotal&) const = default;
};

// The plain totals of one day, computed from its blocks and never stored.
struct DaySummary {
  std::string day;  // as the caller gave it
  std::int64_t totalActiveMs = 0;
  std::int64_t blockCount = 0;
  std::int64_t contextSwitches = 0;    // neighbours (by start) that change application or site
  std::int64_t withinAppSwitches = 0;  // the other neighbours
  std::int64_t longestFocusMs = 0;     // longest single block
  std::optional<std::int64_t> firstStart;
  std::optional<std::int64_t> lastEnd;
  std::vector<Total> byCategory;
  std::vector<AppTotal> byApp;
  std::vector<Total> byActivity;
  std::vector<Total> byWorkType;  // blocks with a present, non-empty workType only

  bool operator==(const DaySummary&) const = default;

  // Pure; blocks in order of start (the breakdowns keep equal totals in
  // order of first appearance, the switches follow the order of start).
  static DaySummary init(std::string day, const std::vector<Block>& blocks);

  // "site:<domain>", "private-app:<bundleID>" for a private window of a
  // browser without a site, else the bare bundleID.
  static std::string appKey(const Block& block);
};

// JSON objects keyed by the field names; absent optionals are left out.
void to_json(nlohmann::json& json, const Total& total);
void from_json(const nlohmann::json& json, Total& total);
void to_json(nlohmann::json& json, const AppTotal& total);
void from_json(const nlohmann::json& json, AppTotal& total);
void to_json(nlohmann::json& json, const DaySummary& summary);
void from_json(const nlohmann::json& json, DaySummary& summary);

}  // namespace orlune
