#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orlune {

// The dimming over the navigation rail while the day page shows a detail:
// drawn by the window over the rail, it fades out as the detail closes and
// takes clicks (asking the detail to close) for as long as a detail is
// shown or closing. Screen readers do not see it.
class HistoryRailDetailScrimView final : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryRailDetailScrimView(QWidget* rail);

  // A detail is shown (`closing` while it closes), or none.
  void setRequest(bool shown, bool closing);
  bool isShown() const { return shown_; }
  double opacity() const { return opacity_; }

 Q_SIGNALS:
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVariantAnimation* fade_;
  bool shown_ = false;
  double opacity_ = 0;
};

}  // namespace orlune
