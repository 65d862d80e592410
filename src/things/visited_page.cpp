#include "things/visited_page.h"

#include "base/unicode_text.h"
#include "things/url_components.h"

namespace orlune {

std::optional<VisitedPage> VisitedPage::make(std::string_view domain, std::string_view path) {
  std::string lowered = toLowercase(sanitizeUtf8(domain));
  if (lowered.starts_with("www.")) lowered.erase(0, 4);
  if (lowered.empty() || !path.starts_with("/") || path == "/" ||
      path.find_first_of("?#") != std::string_view::npos) {
    return std::nullopt;
  }
  return VisitedPage{std::move(lowered), sanitizeUtf8(path)};
}

std::optional<VisitedPage> VisitedPage::fromURL(std::string_view url, BrowserPrivateMode::Status status) {
  if (status == BrowserPrivateMode::Status::privateMode ||
      status == BrowserPrivateMode::Status::indeterminate) {
    return std::nullopt;
  }
  const auto components = parseUrl(url);
  if (!components || components->scheme.empty()) return std::nullopt;
  const std::string scheme = toLowercase(components->scheme);
  if (scheme != "https" && scheme != "http") return std::nullopt;
  if (components->port) return std::nullopt;
  const auto host = components->decodedHost();
  if (!host || host->empty()) return std::nullopt;
  return make(*host, components->percentEncodedPath);
}

std::optional<std::string> VisitedPage::url() const {
  std::string text = "https://" + domain + path;
  const auto components = parseUrl(text);
  if (!components || components->percentEncodedQuery || components->percentEncodedFragment) {
    return std::nullopt;
  }
  return text;
}

}  // namespace orlune
