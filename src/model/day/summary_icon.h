#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace orlune {

// What a thing's icon is drawn from: its application, or the site it stands
// for. Stored inside the summary segments, so it has a JSON form.
struct SummaryIcon {
  std::optional<std::string> appPath;
  std::string appName;
  std::optional<std::string> siteDomain;
  std::string bundleID;

  bool operator==(const SummaryIcon&) const = default;
};

// {"appPath", "appName", "siteDomain", "bundleID"}: absent paths and domains
// are left out, never written as null. Reading requires "appName" and
// "bundleID" as strings (nlohmann::json::exception otherwise); "appPath" and
// "siteDomain" may be missing or null; other keys are ignored.
void to_json(nlohmann::json& json, const SummaryIcon& icon);
void from_json(const nlohmann::json& json, SummaryIcon& icon);

}  // namespace orlune
