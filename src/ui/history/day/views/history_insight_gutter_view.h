#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/day/history_day_presentation.h"

class QVariantAnimation;

namespace orlune {

class HistoryDaySummaryCardView;
class HistoryStreamInsightCardView;
class LiveTheme;

// The expanded insight gutter: the day summary card and, below it, the
// insight card of the stretch the interaction shows (the one a detail was
// opened from its insight card, else the pointer's, else the focused one).
// It follows the interaction and tells it about the cards' hovers and
// activations; it keeps no state of its own. It shows nothing until its
// first presentation. The insight card fades in and
// out (and across, from one stretch to another) with the quick ease-out, at
// once with reduce motion.
class HistoryInsightGutterView final : public QWidget {
  Q_OBJECT

 public:
  HistoryInsightGutterView(LiveTheme& theme, HistoryDayInteraction& interaction, QWidget* parent = nullptr);
  ~HistoryInsightGutterView() override;

  void setPresentation(const HistoryDayPresentation& presentation);
  // While the page's day is being read: neither card, since a day not read
  // yet is not a day without activity. The next presentation shows them.
  void showLoading();

  HistoryDaySummaryCardView* summaryCard() const { return summary_; }
  HistoryStreamInsightCardView* insightCard() const { return insight_; }
  // The page focus a widget of the gutter stands for, if any.
  std::optional<HistoryDayFocus> focusOf(const QWidget* widget) const;
  // Gives keyboard focus to the card a focus value names; false when none.
  bool takeFocus(const HistoryDayFocus& focus);
  // Whether the insight card is still fading in.
  bool isInsightEntering() const;

 private:
  void follow(const HistoryDayInteractionState& state);
  // A picture of the insight card as it is now, fading out over it.
  void fadeOutInsight();
  void fadeInInsight();

  HistoryDayInteraction& interaction_;
  std::uint64_t observer_ = 0;
  HistoryDayPresentation presentation_;
  HistoryDaySummaryCardView* summary_;
  HistoryStreamInsightCardView* insight_;
  LiveTheme& theme_;
  QVariantAnimation* entrance_;
};

}  // namespace orlune
