#include "model/streams/non_empty_trimmed.h"

#include "base/unicode_text.h"

namespace orlune {

std::optional<std::string> nonEmptyTrimmed(std::string_view text) {
  std::string trimmed = trimWhitespaceAndNewlines(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace orlune
