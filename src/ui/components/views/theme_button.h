#pragma once

#include <QPushButton>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// The app's one push button, in the theme's colours, used by every page
// instead of the desktop style's native button:
// - prominent: filled with the highlight colour, its title in the ink that
//   reads on it (white, or the dark ink should the fill be too light), for
//   the action Return triggers;
// - bordered: a faint fill and a hairline, the title in the primary ink;
// - plain: no fill, the title in the highlight colour, like a link;
// - destructive: bordered, its title in the theme's red, for an action that
//   deletes.
// A small button is 22 high, a regular one 26. Disabled, it is drawn at 45 %
// opacity. The pointing hand shows over it while enabled. Its title is
// plain text: an "&" shows as itself.
class ThemeButton : public QPushButton {
  Q_OBJECT

 public:
  enum class Style { prominent, bordered, plain, destructive };
  enum class Size { regular, small };

  ThemeButton(LiveTheme& theme, const QString& title, Style style = Style::bordered,
              QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  Style buttonStyle() const { return style_; }
  void setButtonStyle(Style style);
  void setButtonSize(Size size);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The title's colour on the button as it is drawn now.
  QColor ink() const;
  // The fill behind the title; transparent for a plain button.
  QColor fill() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  LiveTheme& theme_;
  Style style_;
  Size size_ = Size::regular;
  bool hovered_ = false;
};

// The colour a title reads in on a fill: white when it meets 4.5:1 there,
// else the darker of the theme's inks that does (the better of the two when
// neither does).
QColor readableInkOn(const QColor& fill);

// `ink` moved towards black or white (whichever reads better on
// `background`) in small steps until it meets `least` there: a link's
// highlight colour on a dark page, a destructive title's red.
QColor inkReadableOn(const QColor& ink, const QColor& background, double least = 4.5);

}  // namespace orlune
