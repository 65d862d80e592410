#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// A box of plain text on a faint fill with a hairline around it and rounded
// corners: the form's text areas (editable, Tab moves on) and the review's
// report (read-only, selectable, scrolling inside the box). A still box
// shows its text from the top, cut off at its bottom, and takes neither
// input nor focus. The text is never read as markup.
class ReportTextArea : public QWidget {
  Q_OBJECT

 public:
  struct Look {
    double inset = 4;
    double minimumHeight = 0;
    ColorRef fill;
    bool editable = true;
    bool still = false;
  };

  ReportTextArea(LiveTheme& theme, Look look, QWidget* parent = nullptr);

  QPlainTextEdit* editor() { return editor_; }
  // Replaces the text only when it differs, so the cursor stays put while
  // the user types.
  void setText(const QString& text);
  void applyTheme();
  // As high as its minimum: the screen shares out the height that is left.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LiveTheme& theme_;
  Look look_;
  QPlainTextEdit* editor_;
};

}  // namespace orlune
