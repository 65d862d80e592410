#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune::YouProfileChapterFactBuilder {

// The lower-cased key of a site domain (domainForm: letters, digits, "." and
// "-") or of an application identifier (also "_"): nullopt when the text is
// empty, longer than 253 characters, has white space at either end, holds
// any other character once lower-cased, contains "..", or does not begin
// and end with a letter or digit.
std::optional<std::string> normalizedKey(std::string_view text, bool domainForm);

// An application name fit to show: trimmed of white space and new lines;
// nullopt when that leaves nothing, more than 80 characters (grapheme
// clusters), a "/", ":" or "\", or any control or format character.
std::optional<std::string> appDisplayName(std::string_view text);

}  // namespace orlune::YouProfileChapterFactBuilder
