#include "settings/meta_text.h"

#include "base/integer_text.h"

namespace orlune {

std::optional<std::int64_t> readMetaInteger(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return parsePlatformInteger(*text);
}

bool readMetaFlag(const std::optional<std::string>& text) { return text && *text == "1"; }

bool readMetaSwitch(const std::optional<std::string>& text) { return !(text && *text == "0"); }

}  // namespace orlune
