#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// libical writes its complaints to standard error as "file:line: text".
// The text of a line when it is one of libical's own fixed error texts
// (which never hold calendar data); nothing for any other line.
std::optional<std::string> libicalErrorText(std::string_view line);

}  // namespace orlune
