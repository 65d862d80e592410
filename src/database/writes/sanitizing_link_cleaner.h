#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "database/writes/captured_block_writes.h"

namespace orlune {

// The link cleaning of captured blocks as the application does it: the URL
// sanitiser of the things area (credentials removed from the address and
// from addresses nested in its query and fragment; text that is no address
// with a host gives none).
class SanitizingLinkCleaner final : public CapturedLinkCleaner {
 public:
  std::optional<std::string> sanitizedURL(std::string_view url) const override;
  std::string sanitizeURLsInText(std::string_view text) const override;
};

}  // namespace orlune
