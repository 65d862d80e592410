#pragma once

#include <QPushButton>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// A push button of the report window in the theme's colours: the standard
// look (a faint fill and a hairline), or the prominent one (filled with the
// accent, white text) for the action Return triggers. Its title is plain
// text: an "&" shows as itself.
class ReportPushButton : public QPushButton {
  Q_OBJECT

 public:
  ReportPushButton(LiveTheme& theme, bool prominent, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  bool prominent_;
};

}  // namespace orlune
