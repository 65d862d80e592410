#pragma once

#include <optional>
#include <string>

namespace orlune {

struct Block;

// The two lines that name a block: its entity and its application when the
// entity is present and not empty; otherwise the application and the window
// title, or the URL when there is no window title (no second line when
// neither is present). Never fails.
struct HistoryBlockTitle {
  std::string title;
  std::optional<std::string> subtitle;
  bool operator==(const HistoryBlockTitle&) const = default;
};

HistoryBlockTitle blockTitleAndSubtitle(const Block& block);

}  // namespace orlune
