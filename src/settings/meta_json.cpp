#include "settings/meta_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

using nlohmann::ordered_json;

// 2^63 as a double: whole numbers at or above it do not fit.
constexpr double kTwoTo63 = 9223372036854775808.0;

std::int64_t wholeMilliseconds(double value) {
  const double rounded = std::round(value);  // halves away from zero
  if (!std::isfinite(rounded) || rounded >= kTwoTo63 || rounded < -kTwoTo63) {
    throw MetaEncodingError("instant out of range");
  }
  return static_cast<std::int64_t>(rounded);
}

// The same value with the members of every object in ascending key order.
ordered_json withSortedKeys(const ordered_json& value) {
  if (value.is_object()) {
    std::vector<std::string> keys;
    for (const auto& [key, member] : value.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    ordered_json out = ordered_json::object();
    for (const std::string& key : keys) out[key] = withSortedKeys(value.at(key));
    return out;
  }
  if (value.is_array()) {
    ordered_json out = ordered_json::array();
    for (const auto& element : value) out.push_back(withSortedKeys(element));
    return out;
  }
  return value;
}

}  // namespace

std::optional<std::vector<std::string>> decodeMetaStringArray(std::string_view text) {
  return decodeStringArray(text);
}

std::string encodeMetaStringArray(const std::vector<std::string>& values) {
  return encodeCompactStringArray(values);
}

std::optional<std::map<std::string, double>> decodeMetaNumberObject(std::string_view text) {
  const auto value = parseJson(text);
  if (!value || !value->is_object()) return std::nullopt;
  std::map<std::string, double> out;
  for (const auto& [key, element] : value->items()) {
    if (!element.is_number()) return std::nullopt;
    out[key] = element.get<double>();
  }
  return out;
}

std::string encodeMetaWholeNumberObject(const std::map<std::string, double>& values) {
  ordered_json object = ordered_json::object();
  for (const auto& [key, v] : values) object[key] = wholeMilliseconds(v);
  return dumpCompact(object, true);
}

std::optional<std::vector<StoredCrash>> decodeStoredCrashes(std::string_view text) {
  const auto value = parseJson(text);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<StoredCrash> out;
  for (const ordered_json& element : *value) {
    if (!element.is_object()) return std::nullopt;
    const auto crashedAt = element.find("crashedAt");
    const auto summary = element.find("summary");
    const auto offered = element.find("offered");
    const auto sent = element.find("sent");
    if (crashedAt == element.end() || !crashedAt->is_number() || summary == element.end() ||
        !summary->is_object() || offered == element.end() || !offered->is_boolean() ||
        sent == element.end() || !sent->is_boolean()) {
      return std::nullopt;
    }
    StoredCrash crash;
    crash.crashedAtMs = crashedAt->get<double>();
    crash.summaryJson = dumpCompact(withSortedKeys(*summary), true);
    crash.offered = offered->get<bool>();
    crash.sent = sent->get<bool>();
    out.push_back(std::move(crash));
  }
  return out;
}

std::string encodeStoredCrashes(const std::vector<StoredCrash>& crashes) {
  ordered_json array = ordered_json::array();
  for (const StoredCrash& crash : crashes) {
    const auto summary = parseJson(crash.summaryJson);
    if (!summary || !summary->is_object()) throw MetaEncodingError("crash summary is not a JSON object");
    const double ms = crash.crashedAtMs;
    if (!std::isfinite(ms)) throw MetaEncodingError("crash instant is not finite");
    // Members in ascending key order.
    ordered_json object = ordered_json::object();
    if (ms == std::floor(ms) && ms < kTwoTo63 && ms >= -kTwoTo63) {
      object["crashedAt"] = static_cast<std::int64_t>(ms);
    } else {
      object["crashedAt"] = ms;
    }
    object["offered"] = crash.offered;
    object["sent"] = crash.sent;
    object["summary"] = withSortedKeys(*summary);
    array.push_back(std::move(object));
  }
  return dumpCompact(array, true);
}

}  // namespace orlune
