#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include "ui/onboarding/onboarding_navigation.h"
#include "ui/onboarding/onboarding_texts.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/typography.h"

namespace orlune {

class ClampedText;
class LiveTheme;

// The on/off switch of the privacy and startup screens: Space flips it, as
// it does a check box, so that Return on it still moves on to the next
// screen; screen readers hear a check box with its name.
class OnboardingSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  OnboardingSwitch(LiveTheme& theme, const QString& name, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {38, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
};

// The twelve progress capsules, one accessible element named "Step n of 12".
class OnboardingProgressDots : public QWidget {
  Q_OBJECT

 public:
  OnboardingProgressDots(LiveTheme& theme, QWidget* parent = nullptr);
  void setStep(int step, const QString& label);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  int step_ = 0;
};

// One keycap of a shortcut.
class OnboardingKeycap : public QWidget {
  Q_OBJECT

 public:
  OnboardingKeycap(LiveTheme& theme, const QString& label, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  QString label_;
};

// The 0.5-pixel rule between rows, inset 16 from the leading edge.
class OnboardingHairline : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingHairline(LiveTheme& theme, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
};

// A push button that Return presses as well as Space, so keyboard users
// reach every footer and card button by Tab and Return.
class OnboardingButton : public QPushButton {
  Q_OBJECT

 public:
  enum class Style { plain, bordered, prominent };
  OnboardingButton(LiveTheme& theme, const QString& text, Style style, QWidget* parent = nullptr);
  void setStyle(Style style);
  void setTrailingArrow(bool arrow);
  void setLeadingChevron(bool chevron);
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  Style style_;
  bool arrow_ = false;
  bool chevron_ = false;
};

// Wrapping text in a variant and role; a heading when asked.
ClampedText* makeOnboardingText(LiveTheme& theme, const TypographyVariant& variant, TextRole role,
                                const QString& text, QWidget* parent);

// A 16-pixel icon in a tint, for rows and cards.
QWidget* makeOnboardingIcon(LiveTheme& theme, IconGlyph glyph, ColorRef tint, QWidget* parent);

// Gives widgets marked with the property "orluneAccessibleRole" ("graphic",
// or "group" for a named container) that role for screen readers, with
// their accessible name.
void installOnboardingAccessibility();

}  // namespace orlune
