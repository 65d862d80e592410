#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The text without white space and new lines at both ends; none when
// nothing is left.
std::optional<std::string> nonEmptyTrimmed(std::string_view text);

}  // namespace orlune
