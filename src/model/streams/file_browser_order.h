#pragma once

#include "settings/localized_text_order.h"

namespace orlune {

// The order a file browser lists names in: the user's locale, letter case
// ignored, runs of digits compared by value ("folder 2" before "folder 10").
// Build one per sort.
class FileBrowserOrder : public LocalizedCaseInsensitiveOrder {
 public:
  FileBrowserOrder() : LocalizedCaseInsensitiveOrder(DigitRuns::byValue) {}
};

}  // namespace orlune
