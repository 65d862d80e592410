#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/stored_crash.h"

namespace orlune {

// The JSON forms of the `meta` values this area reads and writes. Decoders
// are strict: any element of the wrong type fails the whole value (nullopt).
// Encoders write the program's stored JSON form (compact, "/" as "\/") and
// throw MetaEncodingError for numbers that cannot be written.

std::optional<std::vector<std::string>> decodeMetaStringArray(std::string_view text);
std::string encodeMetaStringArray(const std::vector<std::string>& values);

// Object of numbers (integers or fractions) keyed by text.
std::optional<std::map<std::string, double>> decodeMetaNumberObject(std::string_view text);
// Each value rounded to a whole number, halves away from zero.
std::string encodeMetaWholeNumberObject(const std::map<std::string, double>& values);

std::optional<std::vector<StoredCrash>> decodeStoredCrashes(std::string_view text);
// Members of every object in ascending key order.
std::string encodeStoredCrashes(const std::vector<StoredCrash>& crashes);

}  // namespace orlune
