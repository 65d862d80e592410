#pragma once

#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/views/history_gutter_card_view.h"

namespace orlune {

// The gutter's card for one stretch: the insight's kicker, headline,
// explanation and metrics. It stands for the stretch's card in the
// chronology: hovering it keeps the stretch's pointer ownership, and
// activating it opens the stretch's detail.
class HistoryStreamInsightCardView final : public HistoryGutterCardView {
  Q_OBJECT

 public:
  explicit HistoryStreamInsightCardView(LiveTheme& theme, QWidget* parent = nullptr);

  void setInsight(const HistoryStretchDetail& detail, const HistoryStreamInsight& insight);
  const HistoryStretchIdentity& stretch() const { return insight_.identity; }

 protected:
  int contentHeight() const override;
  void paintContent(QPainter& painter) override;

 private:
  int layoutContent(QPainter* painter) const;

  std::string streamName_;
  HistoryStreamInsight insight_;
};

}  // namespace orlune
