#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The IANA zone ICU's Windows-zone table gives for a Windows zone name
// ("Eastern Standard Time" → "America/New_York", the zone of the world
// region); nothing for a name the table does not hold.
std::optional<std::string> ianaZoneForWindowsZone(std::string_view windowsName);

}  // namespace orlune
