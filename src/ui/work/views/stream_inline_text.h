#pragma once

#include <QAbstractButton>

#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

// A text that opens its inline editor when clicked: plain text wrapped to
// the width on at most `maxLines` lines (0: any), the last one elided; an
// empty text shows the placeholder in italics. The whole rectangle is the
// click target; Space and Return open it from the keyboard.
class StreamInlineText : public QAbstractButton {
  Q_OBJECT

 public:
  StreamInlineText(LiveTheme& theme, TypographyVariant variant, ColorRef color, int maxLines,
                   QWidget* parent = nullptr);

  void setPlaceholder(const QString& placeholder);
  void setShownText(const QString& text);
  // The text as drawn: the text, or the placeholder when it is empty.
  QString drawnText() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFont drawnFont() const;
  QStringList lines(int width) const;

  LiveTheme& theme_;
  TypographyVariant variant_;
  ColorRef color_;
  int maxLines_;
  QString placeholder_;
};

}  // namespace orlune
