#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/history/chronology/history_card_activation.h"
#include "ui/history/chronology/history_day_interaction.h"

namespace orlune {

// The stretch a chronology card row stands for, read from its row id: a whole
// card "7:1000", a head "7:1000:head", a tail "7:1000:tail". Any other row
// (a meeting, a note) names no stretch.
struct HistoryCardRowTarget {
  HistoryStretchIdentity stretch;
  bool isTail = false;

  bool operator==(const HistoryCardRowTarget&) const = default;

  HistoryDayDetailAnchor anchor() const {
    return isTail ? HistoryDayDetailAnchor::stretchTail(stretch)
                  : HistoryDayDetailAnchor::stretchCard(stretch);
  }
  HistoryDayFocus focus() const {
    return isTail ? HistoryDayFocus::tail(stretch) : HistoryDayFocus::source(stretch);
  }
};

std::optional<HistoryCardRowTarget> historyCardRowTarget(std::string_view rowId);

// The chronology's cards speaking to the day's interaction: a card opens its
// stretch's detail, pointer reports become source hovers (a repeated report
// for the same card costs nothing), and keyboard focus goes to the page,
// which owns the focus and tells the interaction.
class HistoryDayCardActivation final : public HistoryCardActivation {
 public:
  using FocusSink = std::function<void(const std::optional<HistoryDayFocus>&)>;

  HistoryDayCardActivation(HistoryDayInteraction& interaction, FocusSink focus);

  void requestOpen(const std::string& rowId) override;
  void hoverChanged(const std::optional<std::string>& rowId) override;
  void focusChanged(const std::optional<std::string>& rowId) override;

 private:
  HistoryDayInteraction& interaction_;
  FocusSink focus_;
  std::optional<HistoryStretchIdentity> hovered_;
};

}  // namespace orlune
