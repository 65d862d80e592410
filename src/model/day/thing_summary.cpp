#include "model/day/thing_summary.h"

#include <nlohmann/json.hpp>

namespace orlune {

namespace {

std::int64_t thingSummaryInteger(const nlohmann::json& json, const char* key) {
  const auto& value = json.at(key);
  if (!value.is_number_integer())
    throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer", &value);
  return value.get<std::int64_t>();
}

std::optional<std::string> thingSummaryOptionalText(const nlohmann::json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

void to_json(nlohmann::json& json, const ThingSummary& thing) {
  json = nlohmann::json{{"thingID", thing.thingID},
                        {"label", thing.label},
                        {"kind", thing.kind},
                        {"identityKey", thing.identityKey},
                        {"category", thing.category},
                        {"bundleID", thing.bundleID},
                        {"appName", thing.appName},
                        {"totalMs", thing.totalMs},
                        {"sessions", thing.sessions},
                        {"days", thing.days},
                        {"firstStart", thing.firstStart},
                        {"lastEnd", thing.lastEnd}};
  if (thing.appPath) json["appPath"] = *thing.appPath;
  if (thing.siteDomain) json["siteDomain"] = *thing.siteDomain;
}

void from_json(const nlohmann::json& json, ThingSummary& thing) {
  thing.thingID = thingSummaryInteger(json, "thingID");
  thing.label = json.at("label").get<std::string>();
  thing.kind = json.at("kind").get<std::string>();
  thing.identityKey = json.at("identityKey").get<std::string>();
  thing.category = json.at("category").get<std::string>();
  thing.bundleID = json.at("bundleID").get<std::string>();
  thing.appName = json.at("appName").get<std::string>();
  thing.appPath = thingSummaryOptionalText(json, "appPath");
  thing.siteDomain = thingSummaryOptionalText(json, "siteDomain");
  thing.totalMs = thingSummaryInteger(json, "totalMs");
  thing.sessions = thingSummaryInteger(json, "sessions");
  thing.days = thingSummaryInteger(json, "days");
  thing.firstStart = thingSummaryInteger(json, "firstStart");
  thing.lastEnd = thingSummaryInteger(json, "lastEnd");
}

}  // namespace orlune
