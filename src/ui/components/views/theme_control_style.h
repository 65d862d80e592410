#pragma once

#include <QProxyStyle>
#include <QStyleOption>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// Qt's own text fields, drop-downs, radio buttons and tick boxes drawn in
// the theme's colours, beside the theme's own buttons and switches, over
// Fusion (whatever style the desktop chose):
// - a text field and a drop-down are rounded boxes with the faint fill and
//   hairline of a bordered theme button, the drop-down with the theme's
//   chevron;
// - a radio button is a circle and a tick box a rounded square, outlined at
//   3:1 against the card while off, filled with the highlight colour and a
//   white dot or tick while on;
// - a slider is a thin rounded track, outlined at 3:1 against the card
//   like an empty tick box, filled with the highlight colour from its
//   start to a round white knob;
// - the control with the keyboard focus wears a 2-pixel ring in the
//   highlight colour, at 3:1 against the page at least (around the box,
//   or around the circle, square or knob).
// Disabled, a control is drawn at 45 % opacity. Keyboard handling and
// accessibility stay Qt's own.
class ThemeControlStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // A text field or a drop-down is as high as a regular theme button.
  static constexpr int kBoxHeight = 26;
  // The side of a radio button's or a tick box's indicator, its focus
  // ring included.
  static constexpr int kIndicatorSide = 20;
  // A slider's knob, and the side of the square it moves in (its focus
  // ring included), which is also the slider's thickness.
  static constexpr int kSliderKnobSide = 16;
  static constexpr int kSliderHandleSide = 22;
  static constexpr int kSliderTrackThickness = 4;

  explicit ThemeControlStyle(LiveTheme& theme);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget = nullptr) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

  // The fill of a text field's or a drop-down's box (translucent, over the
  // card), the unfilled part of a slider's track (translucent, over the
  // card) and the ring of the focused control.
  QColor boxFill(QStyle::State state) const;
  QColor sliderTrack() const;
  QColor focusRing() const;

 private:
  void drawBox(const QStyleOption& option, QPainter& painter, const QColor& fill) const;
  void drawIndicator(const QStyleOption& option, QPainter& painter, bool round) const;
  void drawSlider(const QStyleOptionSlider& option, QPainter& painter, const QWidget* widget) const;

  LiveTheme& theme_;
};

// The ring of a focused control on a card: the highlight colour, brought
// towards white or black where it would stand out from a card on the page
// by less than 3:1 (the dark appearance's blue does).
QColor controlFocusRing(const LiveTheme& theme);

// Has `control` (a QLineEdit, QComboBox, QRadioButton, QCheckBox or QSlider) drawn
// by the theme's control style (one for all controls of the theme, kept
// as long as the theme), its palette the theme's as the theme changes.
void useThemeControlStyle(QWidget& control, LiveTheme& theme);

}  // namespace orlune
