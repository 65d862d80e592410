#pragma once

#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/views/history_gutter_card_view.h"

namespace orlune {

// The gutter's card for the whole day: the recorded total, the observed and
// untitled time when the day's coverage is known, and the leading activities
// with their shares. A day without blocks shows a card saying so, which is
// neither clickable nor focusable.
class HistoryDaySummaryCardView final : public HistoryGutterCardView {
  Q_OBJECT

 public:
  explicit HistoryDaySummaryCardView(LiveTheme& theme, QWidget* parent = nullptr);

  void setPresentation(const HistoryDayPresentation& presentation);
  bool isEmptyDay() const { return presentation_.blockCount == 0; }

 protected:
  int contentHeight() const override;
  void paintContent(QPainter& painter) override;

 private:
  int layoutContent(QPainter* painter) const;

  HistoryDayPresentation presentation_;
};

}  // namespace orlune
