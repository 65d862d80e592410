#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// Decimal integer text as the platform's Int(String) reads it: an optional
// "+" or "-", then one or more ASCII digits and nothing else (no spaces, no
// fraction, no exponent). nullopt when the text does not have that form or
// the value does not fit in 64 bits.
std::optional<std::int64_t> parsePlatformInteger(std::string_view text);

}  // namespace orlune
