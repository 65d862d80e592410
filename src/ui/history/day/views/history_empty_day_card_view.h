#pragma once

#include <QWidget>

namespace orlune {

class LiveTheme;

// The card the day page shows in place of its chronology when the day has
// none: one wording for today, another for other days.
class HistoryEmptyDayCardView : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryEmptyDayCardView(LiveTheme& theme, QWidget* parent = nullptr);

  void setToday(bool isToday);
  bool isToday() const { return isToday_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  bool isToday_ = false;
};

}  // namespace orlune
