#include "things/stored_anchors.h"

#include <algorithm>

#include "base/json_text.h"
#include "base/unicode_text.h"

namespace orlune {

std::optional<std::string> encodeStoredAnchors(std::vector<std::string> anchors) {
  if (anchors.empty()) return std::nullopt;
  std::stable_sort(anchors.begin(), anchors.end(),
                   [](const std::string& a, const std::string& b) { return nfcCompare(a, b) < 0; });
  return encodeCompactStringArray(anchors);
}

}  // namespace orlune
