#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// An endpoint of the support server: its base URL without trailing "/"
// followed by path. Only an https base with a host and no query or fragment
// gives one, and only when the gate would send to it: what goes to the
// support server never travels in clear text.
std::optional<std::string> supportEndpoint(std::string_view supportBaseUrl, std::string_view path);

}  // namespace orlune
