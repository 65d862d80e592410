#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "things/browser_private_mode.h"

namespace orlune {

// One page of a site, for page-level categories: the host lower-cased
// without a leading "www.", and the percent-encoded path as the URL carries
// it (starts with "/", is not "/" alone, holds no "?" and no "#").
struct VisitedPage {
  std::string domain;
  std::string path;

  bool operator==(const VisitedPage&) const = default;

  static std::optional<VisitedPage> make(std::string_view domain, std::string_view path);
  // Nothing for private or indeterminate windows, URLs that do not parse,
  // schemes other than http and https, an explicit port, or no host.
  static std::optional<VisitedPage> fromURL(std::string_view url, BrowserPrivateMode::Status status);

  // The page as an https URL; nothing when that text does not parse or the
  // parsed URL has a query or a fragment.
  std::optional<std::string> url() const;
};

}  // namespace orlune

template <>
struct std::hash<orlune::VisitedPage> {
  std::size_t operator()(const orlune::VisitedPage& page) const noexcept {
    const std::size_t h = std::hash<std::string>{}(page.domain);
    return h ^ (std::hash<std::string>{}(page.path) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};
