#include "database/repairs/bracket_closing.h"

#include <stdexcept>
#include <vector>

#include "things/text_characters.h"

namespace orlune {
namespace {

char closerOf(std::string_view character) {
  if (character == "(") return ')';
  if (character == "[") return ']';
  if (character == "{") return '}';
  return 0;
}

bool isPlainIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Character boundaries of the text: grapheme clusters when the text is valid
// UTF-8; otherwise every byte stands alone (a bracket is one ASCII byte, so
// only a combining mark after a bracket reads differently).
std::vector<std::size_t> characterBoundaries(std::string_view text) {
  std::string storage;
  const std::string_view valid = validUtf8(text, storage);
  if (valid == text) return characterEnds(text);
  std::vector<std::size_t> ends(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) ends[i] = i + 1;
  return ends;
}

}  // namespace

std::string closeUnbalancedBrackets(std::string_view text) {
  std::string result(text);
  if (text.empty()) return result;
  std::string open;  // the closers still owed, innermost last
  std::size_t start = 0;
  for (const std::size_t end : characterBoundaries(text)) {
    const std::string_view character = text.substr(start, end - start);
    start = end;
    if (const char closer = closerOf(character)) {
      open.push_back(closer);
    } else if (!open.empty() && character.size() == 1 && character[0] == open.back()) {
      open.pop_back();
    }
  }
  result.append(open.rbegin(), open.rend());
  return result;
}

std::optional<std::string> closeUnbalancedBrackets(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return closeUnbalancedBrackets(std::string_view(*text));
}

std::string likeBracketPredicate(std::string_view column) {
  if (!isPlainIdentifier(column))
    throw std::invalid_argument("likeBracketPredicate needs a plain column name");
  const std::string c(column);
  return "(" + c + " LIKE '%(%' OR " + c + " LIKE '%[%' OR " + c + " LIKE '%{%')";
}

}  // namespace orlune
