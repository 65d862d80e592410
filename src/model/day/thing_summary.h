#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace orlune {

// One thing's totals over a set of its blocks: a day's top things, the
// things of a week, the thing page's summary.
struct ThingSummary {
  std::int64_t thingID = 0;
  std::string label;
  std::string kind;
  std::string identityKey;
  std::string category;  // the category with the most time, "Other" without rows
  std::string bundleID;  // the dominant application, empty without rows
  // The first site's display name, else the dominant application's last
  // recorded name, else its bundle identifier.
  std::string appName;
  std::optional<std::string> appPath;     // last recorded for the dominant application
  std::optional<std::string> siteDomain;  // of the earliest row that has one
  std::int64_t totalMs = 0;
  std::int64_t sessions = 0;  // runs of rows split by gaps over five minutes; at least 1
  std::int64_t days = 0;      // distinct local days the rows start on
  std::int64_t firstStart = 0;
  std::int64_t lastEnd = 0;

  bool operator==(const ThingSummary&) const = default;
};

// JSON objects keyed by the field names; absent optional fields are left out.
void to_json(nlohmann::json& json, const ThingSummary& thing);
void from_json(const nlohmann::json& json, ThingSummary& thing);

}  // namespace orlune
