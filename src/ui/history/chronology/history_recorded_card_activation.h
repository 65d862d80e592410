#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/history/chronology/history_card_activation.h"

namespace orlune {

// Keeps what the cards asked for, in order: the page's stand-in until the
// day's interaction takes the requests over.
class HistoryRecordedCardActivation : public HistoryCardActivation {
 public:
  void requestOpen(const std::string& rowId) override { openRequests.push_back(rowId); }
  void hoverChanged(const std::optional<std::string>& rowId) override { hovered = rowId; }
  void focusChanged(const std::optional<std::string>& rowId) override { focused = rowId; }

  std::vector<std::string> openRequests;
  std::optional<std::string> hovered;
  std::optional<std::string> focused;
};

}  // namespace orlune
