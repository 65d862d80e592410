#include "model/streams/pin_payload.h"

#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/unicode_text.h"
#include "model/streams/streams_error.h"

namespace orlune {

PinPayload decodePinPayload(std::string_view text) {
  const auto json = parseJson(text);
  if (!json || !json->is_object()) return {};
  PinPayload out;
  for (const auto& [key, value] : json->items()) {
    if (!value.is_string()) return {};
    out[key] = value.get<std::string>();
  }
  return out;
}

std::string encodePinPayload(const PinPayload& payload) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : payload) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
      throw StreamsFailure(StreamsError::payloadNotUtf8, "pin payload is not valid UTF-8");
    }
    object[key] = value;
  }
  return dumpCompact(object, /*escapeSlash=*/true);
}

bool isQuarantinedPayload(const PinPayload& payload) {
  const std::string* value = payloadValue(payload, "quarantined");
  return value && *value == "true";
}

const std::string* payloadValue(const PinPayload& payload, std::string_view key) {
  const auto it = payload.find(std::string(key));
  return it == payload.end() ? nullptr : &it->second;
}

}  // namespace orlune
