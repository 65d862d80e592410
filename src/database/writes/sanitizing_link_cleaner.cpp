#include "database/writes/sanitizing_link_cleaner.h"

#include "things/url_sanitizer.h"

namespace orlune {

std::optional<std::string> SanitizingLinkCleaner::sanitizedURL(std::string_view url) const {
  return ::orlune::sanitizedURL(url);
}

std::string SanitizingLinkCleaner::sanitizeURLsInText(std::string_view text) const {
  return ::orlune::sanitizeURLsInText(text);
}

}  // namespace orlune
