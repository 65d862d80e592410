#pragma once

#include <QProgressBar>
#include <QTimer>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// The small spinner shown while a report is sent: an indeterminate
// progress indicator (a screen reader knows it as one, by its name) drawn
// as turning spokes, turning only while shown.
class ReportSpinner : public QProgressBar {
  Q_OBJECT

 public:
  explicit ReportSpinner(LiveTheme& theme, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {16, 16}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  LiveTheme& theme_;
  QTimer timer_;
  int step_ = 0;
};

}  // namespace orlune
