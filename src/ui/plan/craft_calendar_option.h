#pragma once

#include <optional>
#include <string>

namespace orlune {

// One calendar of the plan page's filter menu.
struct CraftCalendarOption {
  std::string id;
  std::string title;
  std::optional<std::string> colorHex;

  bool operator==(const CraftCalendarOption&) const = default;
};

}  // namespace orlune
