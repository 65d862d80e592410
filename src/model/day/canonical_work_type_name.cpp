#include "model/day/canonical_work_type_name.h"

#include <array>
#include <utility>

#include "base/unicode_text.h"

namespace orlune {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kCanonicalWorkTypeNames = {{
    {"read", "Reading"},       {"reading", "Reading"},        {"research", "Reading"},
    {"reference", "Reading"},  {"write", "Writing"},          {"writing", "Writing"},
    {"design", "Designing"},   {"designing", "Designing"},    {"code", "Coding"},
    {"coding", "Coding"},      {"building", "Coding"},        {"development", "Coding"},
    {"meeting", "Meetings"},   {"meetings", "Meetings"},      {"video meeting", "Video meeting"},
    {"planning", "Planning"},  {"chat", "Chatting"},          {"chatting", "Chatting"},
    {"messaging", "Chatting"}, {"communication", "Chatting"}, {"", "Other"},
}};

bool isAsciiText(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool isAsciiWhitespaceOrNewline(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Trimmed and lower-cased; ASCII text (nearly every stored label) without
// going through ICU.
std::string loweredTrimmedLabel(std::string_view label) {
  if (!isAsciiText(label)) return toLowercase(trimWhitespaceAndNewlines(label));
  while (!label.empty() && isAsciiWhitespaceOrNewline(static_cast<unsigned char>(label.front()))) {
    label.remove_prefix(1);
  }
  while (!label.empty() && isAsciiWhitespaceOrNewline(static_cast<unsigned char>(label.back()))) {
    label.remove_suffix(1);
  }
  std::string lowered(label);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

std::string canonicalWorkTypeName(std::string_view label) {
  const std::string lowered = loweredTrimmedLabel(label);
  for (const auto& [raw, canonical] : kCanonicalWorkTypeNames) {
    if (lowered == raw) return std::string(canonical);
  }
  if (isAsciiText(lowered)) {
    std::string capitalised = lowered;
    if (capitalised[0] >= 'a' && capitalised[0] <= 'z')
      capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    return capitalised;
  }
  return capitalizedFirstCharacter(lowered);
}

}  // namespace orlune
