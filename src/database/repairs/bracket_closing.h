#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// Closes the round, square and curly brackets a text leaves open by appending
// the missing closers, innermost first. Characters are user-perceived
// characters: a bracket carrying a combining mark is no bracket. A closer that
// does not match the innermost open bracket is ignored, and nothing is ever
// removed. Absent and empty texts come back unchanged.
std::optional<std::string> closeUnbalancedBrackets(const std::optional<std::string>& text);
std::string closeUnbalancedBrackets(std::string_view text);

// The SQL condition that selects rows whose column holds an opening bracket:
// "(c LIKE '%(%' OR c LIKE '%[%' OR c LIKE '%{%')". The column name is spliced
// into the statement, so only plain identifiers (letters, digits, "_") are
// accepted; anything else throws std::invalid_argument.
std::string likeBracketPredicate(std::string_view column);

}  // namespace orlune
