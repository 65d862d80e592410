#include "profile/source/you_profile_source_keys.h"

#include "base/integer_text.h"

namespace orlune {

std::string youProfilePlaceholderList(std::size_t count) {
  std::string list;
  if (count == 0) return list;
  list.reserve(count * 2 - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += ',';
    list += '?';
  }
  return list;
}

std::optional<std::int64_t> youProfilePrefixedID(std::string_view key, std::string_view prefix) {
  if (!key.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = key.substr(prefix.size());
  if (rest.empty()) return std::nullopt;
  return parsePlatformInteger(rest);
}

}  // namespace orlune
