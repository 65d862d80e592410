#pragma once

#include <optional>
#include <string>

namespace orlune {

// Where the chronology's cards send what the person does to them: opening a
// card's detail, and which card the pointer is over or the keyboard is on.
// Rows are named by their stable row ids; no row is std::nullopt.
class HistoryCardActivation {
 public:
  virtual ~HistoryCardActivation() = default;

  // A click on a card, or Return on a focused card: open its detail.
  virtual void requestOpen(const std::string& rowId) = 0;
  virtual void hoverChanged(const std::optional<std::string>& rowId) = 0;
  virtual void focusChanged(const std::optional<std::string>& rowId) = 0;
};

}  // namespace orlune
