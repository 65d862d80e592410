#pragma once

#include <cstdint>
#include <string>

namespace orlune {

// Where a link of the Today panel leads: a stream (by anchor key), a thing
// (by id) or today's page.
struct TodayPanelDestination {
  enum class Case : std::uint8_t { stream, thing, today };
  Case kind = Case::today;
  std::string anchorKey;     // stream
  std::int64_t thingID = 0;  // thing

  static TodayPanelDestination stream(std::string anchorKey) {
    return {Case::stream, std::move(anchorKey), 0};
  }
  static TodayPanelDestination thing(std::int64_t id) { return {Case::thing, {}, id}; }
  static TodayPanelDestination today() { return {}; }
  bool operator==(const TodayPanelDestination&) const = default;
};

}  // namespace orlune
