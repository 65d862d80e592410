#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPalette>

#include "settings/appearance.h"
#include "ui/theme/desktop_appearance.h"
#include "ui/theme/theme_animation.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

// The theme as it is in force now: the stored theme (system, light, dark),
// the desktop's appearance as it changes, and the highlight colour; every
// view takes its colours, fonts and animation times from here and repaints
// on `changed`. Main thread only.
class LiveTheme : public QObject {
  Q_OBJECT

 public:
  explicit LiveTheme(QtTheme& theme, QObject* parent = nullptr);

  QtTheme& qt() { return theme_; }

  void setStoredTheme(AppearanceTheme theme);
  void setDesktopAppearance(const DesktopAppearance& desktop);
  void setHighlightColor(HighlightColor color);
  // Follows a source from now on (its changes reach the main thread first).
  void follow(DesktopAppearanceSource& source);

  AppearanceTheme storedTheme() const { return storedTheme_; }
  const DesktopAppearance& desktop() const { return desktop_; }
  HighlightColor highlightColor() const { return highlightColor_; }
  bool reduceMotion() const { return desktop_.reduceMotion; }
  double textScale() const { return desktop_.textScale; }

  // The appearance in force below a view with this environment (its
  // contrast override replaces the desktop's contrast).
  ColorAppearance appearance(const ThemeEnvironment& environment = {}) const;
  QColor color(ColorRef colour, const ThemeEnvironment& environment = {}) const;
  const ThemeFont& font(const TypographyVariant& variant, const ThemeEnvironment& environment = {});
  // The ink of the highlight colour: the tint of controls, toggles and
  // links below the root.
  QColor tint() const;

  // How long an animation runs: 0 while the desktop asks for less motion.
  int animationMs(const ThemeAnimation& animation) const;
  static QEasingCurve easing(const ThemeAnimation& animation);

  // A palette for standard widgets in the theme's colours.
  QPalette palette(const ThemeEnvironment& environment = {}) const;

 Q_SIGNALS:
  void changed();

 private:
  QtTheme& theme_;
  AppearanceTheme storedTheme_ = kDefaultAppearanceTheme;
  DesktopAppearance desktop_;
  HighlightColor highlightColor_ = kDefaultHighlightColor;
};

}  // namespace orlune
