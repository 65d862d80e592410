#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// Resolves a URL reference (absolute, network-path, absolute-path or
// relative) against an absolute base URL by the rules of RFC 3986 section 5.
// Nothing when either text does not parse strictly or the result cannot be
// written as a URL.
std::optional<std::string> resolveUrlReference(std::string_view base, std::string_view reference);

// The URL without its query and fragment; nothing when it does not parse.
std::optional<std::string> urlWithoutQueryOrFragment(std::string_view url);

}  // namespace orlune
