#include "database/records/block_json.h"

#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "database/sql/sql_error.h"

namespace orlune {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kInvalidKeyCount = "Invalid number of keys found, expected one.";

Json parseObject(std::string_view text, const char* what) {
  auto parsed = parseJson(text);
  if (!parsed) throw DecodingError(what, "not valid JSON");
  if (!parsed->is_object()) throw DecodingError(what, "expected an object");
  return std::move(*parsed);
}

const Json* member(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::int64_t requiredInt(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (v == nullptr) throw DecodingError(key, "missing");
  if (!v->is_number_integer()) throw DecodingError(key, "expected an integer");
  if (v->is_number_unsigned() && v->get<std::uint64_t>() > INT64_MAX) {
    throw DecodingError(key, "out of range");
  }
  return v->get<std::int64_t>();
}

std::optional<std::int64_t> optionalInt(const Json& object, const char* key) {
  if (member(object, key) == nullptr) return std::nullopt;
  return requiredInt(object, key);
}

std::string requiredText(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (v == nullptr) throw DecodingError(key, "missing");
  if (!v->is_string()) throw DecodingError(key, "expected a string");
  return v->get<std::string>();
}

std::optional<std::string> optionalText(const Json& object, const char* key) {
  if (member(object, key) == nullptr) return std::nullopt;
  return requiredText(object, key);
}

bool requiredBool(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (v == nullptr) throw DecodingError(key, "missing");
  if (!v->is_boolean()) throw DecodingError(key, "expected a boolean");
  return v->get<bool>();
}

template <class T>
void putOptional(Json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

Json onsetJson(const TypingOnset& onset) {
  Json out = Json::object();
  if (onset.isMeasuredNoTyping()) {
    out["measuredNoTyping"] = Json::object();
  } else {
    Json payload = Json::object();
    payload["_0"] = *onset.offsetMs;
    out["milliseconds"] = std::move(payload);
  }
  return out;
}

TypingOnset onsetFrom(const Json& object) {
  if (!object.is_object()) throw DecodingError("typingOnset", "expected an object");
  const bool none = object.contains("measuredNoTyping");
  const bool ms = object.contains("milliseconds");
  if (none == ms) throw DecodingError("typingOnset", kInvalidKeyCount);
  if (none) {
    if (!object["measuredNoTyping"].is_object()) {
      throw DecodingError("measuredNoTyping", "expected an object");
    }
    return TypingOnset::measuredNoTyping();
  }
  const Json& payload = object["milliseconds"];
  if (!payload.is_object()) throw DecodingError("milliseconds", "expected an object");
  return TypingOnset::milliseconds(requiredInt(payload, "_0"));
}

Json engagementJson(const BlockEngagement& e) {
  Json out = Json::object();
  out["typingOnset"] = onsetJson(e.typingOnset);
  out["briefDepartureCount"] = e.briefDepartureCount;
  out["briefDepartureDurationMs"] = e.briefDepartureDurationMs;
  return out;
}

BlockEngagement engagementFrom(const Json& object) {
  if (!object.is_object()) throw DecodingError("engagement", "expected an object");
  const Json* onset = member(object, "typingOnset");
  if (onset == nullptr) throw DecodingError("typingOnset", "missing");
  return BlockEngagement{onsetFrom(*onset), requiredInt(object, "briefDepartureCount"),
                         requiredInt(object, "briefDepartureDurationMs")};
}

}  // namespace

std::string encodeTypingOnsetJson(const TypingOnset& onset) { return dumpCompact(onsetJson(onset)); }

TypingOnset decodeTypingOnsetJson(std::string_view json) {
  return onsetFrom(parseObject(json, "typingOnset"));
}

std::string encodeBlockEngagementJson(const BlockEngagement& engagement) {
  return dumpCompact(engagementJson(engagement));
}

BlockEngagement decodeBlockEngagementJson(std::string_view json) {
  return engagementFrom(parseObject(json, "engagement"));
}

std::string encodeBlockJson(const Block& b) {
  Json out = Json::object();
  out["id"] = b.id;
  out["start"] = b.start;
  out["end"] = b.end;
  out["durationMs"] = b.durationMs;
  out["appName"] = b.appName;
  putOptional(out, "sourceAppName", b.sourceAppName);
  out["bundleID"] = b.bundleID;
  putOptional(out, "windowTitle", b.windowTitle);
  putOptional(out, "url", b.url);
  putOptional(out, "appPath", b.appPath);
  putOptional(out, "documentPath", b.documentPath);
  putOptional(out, "entity", b.entity);
  putOptional(out, "thingID", b.thingID);
  putOptional(out, "siteDomain", b.siteDomain);
  out["category"] = b.category;
  out["activityType"] = b.activityType;
  putOptional(out, "workType", b.workType);
  out["endedPulled"] = b.endedPulled;
  if (b.engagement) out["engagement"] = engagementJson(*b.engagement);
  putOptional(out, "day", b.day);
  if (b.terminalAgent) out["terminalAgent"] = std::string(rawValue(*b.terminalAgent));
  putOptional(out, "terminalProgram", b.terminalProgram);
  return dumpCompact(out);
}

Block decodeBlockJson(std::string_view json) {
  Json o = parseObject(json, "block");
  Block b;
  b.id = requiredInt(o, "id");
  b.start = requiredInt(o, "start");
  b.end = requiredInt(o, "end");
  b.durationMs = requiredInt(o, "durationMs");
  b.appName = requiredText(o, "appName");
  b.sourceAppName = optionalText(o, "sourceAppName");
  b.bundleID = requiredText(o, "bundleID");
  b.windowTitle = optionalText(o, "windowTitle");
  b.url = optionalText(o, "url");
  b.appPath = optionalText(o, "appPath");
  b.documentPath = optionalText(o, "documentPath");
  b.entity = optionalText(o, "entity");
  b.thingID = optionalInt(o, "thingID");
  b.siteDomain = optionalText(o, "siteDomain");
  b.category = requiredText(o, "category");
  b.activityType = requiredText(o, "activityType");
  b.workType = optionalText(o, "workType");
  b.endedPulled = requiredBool(o, "endedPulled");
  if (const Json* e = member(o, "engagement")) b.engagement = engagementFrom(*e);
  b.day = optionalText(o, "day");
  if (auto raw = optionalText(o, "terminalAgent")) {
    auto agent = terminalAgentFromRaw(*raw);
    if (!agent) throw DecodingError("terminalAgent", "unknown value " + *raw);
    b.terminalAgent = agent;
  }
  b.terminalProgram = optionalText(o, "terminalProgram");
  return b;
}

}  // namespace orlune
