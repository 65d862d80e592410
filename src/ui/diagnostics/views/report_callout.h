#pragma once

#include <QWidget>

#include "ui/theme/views/live_theme.h"

namespace orlune {

class ReportTextLabel;

// The yellow notice card of a failed attempt: a round badge with the alert
// icon at the top left, the wrapped message beside it, a bar in the accent
// down the leading edge, a hairline around. A screen reader reads it as an
// alert with the message as its name; it takes the keyboard focus so the
// message is read when it appears.
class ReportCallout : public QWidget {
  Q_OBJECT

 public:
  explicit ReportCallout(LiveTheme& theme, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;
  void applyTheme();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int textWidthFor(int width) const;

  LiveTheme& theme_;
  ReportTextLabel* label_;
};

}  // namespace orlune
