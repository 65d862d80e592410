#include "ui/theme/views/live_theme.h"

#include <QMetaObject>
#include <QPointer>
#include <cmath>

#include "ui/theme/theme_palettes.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

LiveTheme::LiveTheme(QtTheme& theme, QObject* parent) : QObject(parent), theme_(theme) {}

void LiveTheme::setStoredTheme(AppearanceTheme theme) {
  if (storedTheme_ == theme) return;
  storedTheme_ = theme;
  Q_EMIT changed();
}

void LiveTheme::setDesktopAppearance(const DesktopAppearance& desktop) {
  if (desktop_ == desktop) return;
  desktop_ = desktop;
  Q_EMIT changed();
}

void LiveTheme::setHighlightColor(HighlightColor color) {
  if (highlightColor_ == color) return;
  highlightColor_ = color;
  Q_EMIT changed();
}

void LiveTheme::follow(DesktopAppearanceSource& source) {
  setDesktopAppearance(source.current());
  QPointer<LiveTheme> self(this);
  source.setObserver([self](const DesktopAppearance& desktop) {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, desktop] {
          if (self) self->setDesktopAppearance(desktop);
        },
        Qt::AutoConnection);
  });
}

ColorAppearance LiveTheme::appearance(const ThemeEnvironment& environment) const {
  return effectiveColorAppearance(storedTheme_, desktop_, environment.contrastOverride);
}

QColor LiveTheme::color(ColorRef colour, const ThemeEnvironment& environment) const {
  return theme_.color(colour, appearance(environment));
}

const ThemeFont& LiveTheme::font(const TypographyVariant& variant, const ThemeEnvironment& environment) {
  return theme_.font(variant, environment, desktop_.textScale);
}

QColor LiveTheme::tint() const { return QtTheme::toQColor(highlightPalette(highlightColor_).ink); }

int LiveTheme::animationMs(const ThemeAnimation& animation) const {
  if (desktop_.reduceMotion) return 0;
  return static_cast<int>(std::lround(animation.durationSeconds * 1000));
}

QEasingCurve LiveTheme::easing(const ThemeAnimation& animation) {
  switch (animation.curve) {
    case AnimationCurve::easeOut:
      return QEasingCurve(QEasingCurve::OutCubic);
    case AnimationCurve::easeInOut:
      return QEasingCurve(QEasingCurve::InOutQuad);
    case AnimationCurve::spring:
      return QEasingCurve(QEasingCurve::OutCubic);
  }
  return QEasingCurve(QEasingCurve::InOutQuad);
}

QPalette LiveTheme::palette(const ThemeEnvironment& environment) const {
  const ColorAppearance a = appearance(environment);
  const auto c = [&](ColorRef colour) { return theme_.color(colour, a); };
  QPalette p;
  const QColor window = c(theme::contentFill);
  QColor base = c(theme::glassCardFill);
  base.setAlpha(255);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, c(theme::foreground));
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, c(theme::foreground));
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, c(theme::foreground));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, c(theme::foreground));
  p.setColor(QPalette::PlaceholderText, c(theme::mutedInk));
  p.setColor(QPalette::Highlight, tint());
  p.setColor(QPalette::HighlightedText, QColor(Qt::white));
  p.setColor(QPalette::Link, tint());
  p.setColor(QPalette::LinkVisited, tint());
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, c(theme::mutedInk));
  }
  return p;
}

}  // namespace orlune
