#include "profile/daily_facts/identity_normalization.h"

#include <unicode/uchar.h>

#include "base/unicode_text.h"

namespace orlune::YouProfileChapterFactBuilder {

namespace {

constexpr std::size_t kMaxKeyCharacters = 253;
constexpr std::size_t kMaxDisplayNameCharacters = 80;

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool isKeyCharacter(char c, bool domainForm) {
  return isAsciiLetterOrDigit(c) || c == '.' || c == '-' || (!domainForm && c == '_');
}

bool isControlOrFormat(char32_t c) {
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

}  // namespace

std::optional<std::string> normalizedKey(std::string_view text, bool domainForm) {
  if (text.empty() || graphemeCount(text) > kMaxKeyCharacters) return std::nullopt;
  if (trimWhitespaceAndNewlines(text) != text) return std::nullopt;
  std::string lower = toLowercase(text);
  for (const char c : lower) {
    if (!isKeyCharacter(c, domainForm)) return std::nullopt;
  }
  if (lower.find("..") != std::string::npos) return std::nullopt;
  if (!isAsciiLetterOrDigit(lower.front()) || !isAsciiLetterOrDigit(lower.back())) return std::nullopt;
  return lower;
}

std::optional<std::string> appDisplayName(std::string_view text) {
  std::string name = trimWhitespaceAndNewlines(text);
  if (name.empty() || graphemeCount(name) > kMaxDisplayNameCharacters) return std::nullopt;
  if (name.find_first_of("/:\\") != std::string::npos) return std::nullopt;
  for (std::size_t offset = 0; offset < name.size();) {
    if (isControlOrFormat(decodeUtf8(name, offset))) return std::nullopt;
  }
  return name;
}

}  // namespace orlune::YouProfileChapterFactBuilder
