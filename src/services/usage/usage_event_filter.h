#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace orlune {

// The last check before the usage event leaves the machine: only an event
// named "daily_usage" with exactly the 18 expected properties, each of the
// expected type and range, passes; the result holds those properties
// normalised (the install identifier lower-cased, versions rewritten) and
// nothing else. Everything else gives nullopt: the event is dropped.
std::optional<nlohmann::ordered_json> filterUsageEventProperties(std::string_view eventName,
                                                                 const nlohmann::ordered_json& properties);

}  // namespace orlune
