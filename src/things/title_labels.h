#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune::EntityResolver {

// Turns raw window titles into labels: the document's or page's own name
// without the window chrome around it. Pure; any thread. Text that is not
// valid UTF-8 is repaired first.

// Counters, an unread tail (" - 3 new items"), clock times, one browser or
// suite product name at the end and leading symbols removed, trailing
// punctuation trimmed, white space collapsed. May be empty.
std::string normalizeTitle(std::string_view title);

// Every run of white space (new lines included) becomes one space; spaces
// and tabs at both ends go.
std::string collapseWhitespace(std::string_view text);

// Drops characters from the end until a letter, a number or a closing
// bracket whose opening partner occurs before it.
std::string trimTrailingPunctuation(std::string_view text);

// The part before the first " · " without a trailing " by someone", or none
// when nothing is left.
std::optional<std::string> stripByline(std::string_view title);

// The title without a trailing separator ("-", "–", "—", "·", "|") and
// `name` (any letter case); the title unchanged when nothing would be left.
std::string stripTrailingName(std::string_view title, std::string_view name);

// The part before the last separator character when both sides hold text,
// else the title unchanged.
std::string titleHead(std::string_view title);

// How a trailing name is set off from the text before it.
enum class TrailingNameForm {
  spacedDash,      // "\s+[-–—|]\s+" name "\s*$"
  looseDashOrDot,  // "\s*[-–—·|]\s*" name "\s*$"
};
// The text without that trailing name (case-insensitive); unchanged when it
// does not end so.
std::string removeTrailingName(std::string_view text, std::string_view name, TrailingNameForm form);

}  // namespace orlune::EntityResolver
