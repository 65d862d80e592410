#pragma once

#include <QLineEdit>
#include <QWidget>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// The one-line contact field, a text field of the desktop's kind: a
// rounded box of the text background with a hairline, in the accent while
// it has the keyboard focus, around a frameless line edit. Its text is
// plain and may be as long as the user makes it. A still field shows the
// text inside the hairline alone, without fill, and takes neither input
// nor focus.
class ReportLineField : public QWidget {
  Q_OBJECT

 public:
  explicit ReportLineField(LiveTheme& theme, bool still = false, QWidget* parent = nullptr);

  QLineEdit* edit() { return edit_; }
  void applyTheme();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LiveTheme& theme_;
  bool still_;
  QLineEdit* edit_;
};

}  // namespace orlune
