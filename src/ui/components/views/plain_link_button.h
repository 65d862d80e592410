#pragma once

#include <QAbstractButton>
#include <optional>

#include "ui/theme/icon_glyph.h"
#include "ui/theme/typography.h"

namespace orlune {

class LiveTheme;

// A plain pointing-hand button that reads as a line of text: an optional
// glyph before or after one line of text, no bezel. Return, Enter and Space
// press it; the text is plain and ends in an ellipsis when it does not fit;
// keyboard focus draws a ring. Screen readers hear its accessible name,
// which is its text unless set otherwise.
class PlainLinkButton : public QAbstractButton {
  Q_OBJECT

 public:
  struct Style {
    TypographyVariant variant = typography::caption;
    TextRole role = TextRole::secondary;
    std::optional<IconGlyph> leadingGlyph;
    std::optional<IconGlyph> trailingGlyph;
    int spacing = 4;
  };

  PlainLinkButton(LiveTheme& theme, Style style, const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int glyphSide() const;

  LiveTheme& theme_;
  Style style_;
};

}  // namespace orlune
