#include "model/day/summary_icon.h"

#include <nlohmann/json.hpp>

namespace orlune {

namespace {

std::optional<std::string> optionalIconText(const nlohmann::json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

void to_json(nlohmann::json& json, const SummaryIcon& icon) {
  json = nlohmann::json::object();
  if (icon.appPath) json["appPath"] = *icon.appPath;
  json["appName"] = icon.appName;
  if (icon.siteDomain) json["siteDomain"] = *icon.siteDomain;
  json["bundleID"] = icon.bundleID;
}

void from_json(const nlohmann::json& json, SummaryIcon& icon) {
  if (!json.is_object())
    throw nlohmann::json::type_error::create(302, "a summary icon must be an object", &json);
  SummaryIcon read;
  read.appName = json.at("appName").get<std::string>();
  read.bundleID = json.at("bundleID").get<std::string>();
  read.appPath = optionalIconText(json, "appPath");
  read.siteDomain = optionalIconText(json, "siteDomain");
  icon = std::move(read);
}

}  // namespace orlune
