#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orlune {

// A pin's payload: a JSON object whose values are all strings.
using PinPayload = std::map<std::string, std::string>;

// The stored text as a payload; text that is not a JSON object of string
// values (malformed, an array, a number among the values) gives an empty map.
PinPayload decodePinPayload(std::string_view text);

// The one writer of `pins.payload`: a compact JSON object, keys in ascending
// order, "/" written as "\/". Throws StreamsFailure (payloadNotUtf8) when a
// key or value is not valid UTF-8: a decision is refused rather than stored
// as "{}".
std::string encodePinPayload(const PinPayload& payload);

// True when the payload's "quarantined" value is exactly "true".
bool isQuarantinedPayload(const PinPayload& payload);

// The value under key, or nullptr.
const std::string* payloadValue(const PinPayload& payload, std::string_view key);

}  // namespace orlune
