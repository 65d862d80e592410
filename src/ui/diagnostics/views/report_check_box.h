#pragma once

#include <QCheckBox>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// The crash offer's checkbox, drawn in the theme: a rounded square with a
// hairline, filled with the accent and a white tick while checked. Its
// label stands beside it as a text of its own, so it can wrap; the
// checkbox carries it as its accessible name.
class ReportCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit ReportCheckBox(LiveTheme& theme, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {18, 18}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  LiveTheme& theme_;
};

}  // namespace orlune
