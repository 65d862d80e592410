#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "ui/history/day/history_activity_bands.h"

class QPainter;
class QRectF;

namespace orlune {

class LiveTheme;

// The right-hand column of a stretch card: one band per activity, stacked
// from the top, each as high as its share of the card (at least 26 pixels),
// with its name and percentage, then a band for the activities left
// unnamed. A screen reader reads the bands in order.
class HistoryActivityCardView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 132;

  explicit HistoryActivityCardView(LiveTheme& theme, QWidget* parent = nullptr);

  void setActivities(const std::vector<HistoryActivityShare>& activities,
                     const std::optional<HistoryActivityRemainder>& remainder);
  const std::vector<HistoryActivityBand>& bands() const { return bands_; }
  // The bands' heights at the card's present height.
  std::vector<double> bandHeights() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  std::vector<HistoryActivityBand> bands_;
};

// An activity card's bands painted into `card`.
void paintHistoryActivityCard(QPainter& painter, LiveTheme& theme, const QRectF& card,
                              const std::vector<HistoryActivityBand>& bands);

}  // namespace orlune
