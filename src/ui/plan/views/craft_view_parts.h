#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <optional>
#include <string>

#include "base/localization.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

class QPainter;

namespace orlune {

// Small pieces the plan page's widgets share.

// The theme colour of a status colour name ("Yellow", "Green", "Red",
// "MutedInk"); the muted ink for any other name.
QColor craftStatusColor(LiveTheme& theme, const std::string& name);

// A text of a model as Qt holds it.
inline QString craftText(const std::string& text) { return QString::fromStdString(text); }

// A plain-text label in a typography variant and colour that wraps.
QLabel* craftLabel(LiveTheme& theme, const TypographyVariant& variant, QWidget* parent);
void craftSetLabelColor(QLabel* label, const QColor& color);

// A plain-text label that wraps, led by an icon of the set drawn as tall as
// its text beside the first line, tinted with the label's colour unless a
// tint of its own is given. Its text is the text alone.
class CraftSymbolLabel : public QLabel {
 public:
  CraftSymbolLabel(LiveTheme& theme, const TypographyVariant& variant, IconGlyph glyph, QWidget* parent);

  IconGlyph glyph() const { return glyph_; }
  void setGlyphTint(std::optional<QColor> tint);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int glyphSide() const;

  LiveTheme& theme_;
  TypographyVariant variant_;
  IconGlyph glyph_;
  std::optional<QColor> tint_;
};

// A button that takes Tab focus and acts on Space and Return; its text is
// shown as plain text (an "&" stays an "&").
// A bordered button of the theme that Return activates too.
QPushButton* craftButton(LiveTheme& theme, const QString& text, QWidget* parent);
// A control's title from the page's localisation table.
QString craftControlText(const LocalizedString& text, const Localizer& localizer);

// Gives a button the prominent look: filled with the highlight colour,
// its text white.
void craftMakeProminent(QPushButton* button, LiveTheme& theme);

// Paints a plan card: "GlassCardFill" inside a rounded rectangle of radius
// 16, outlined by a 0.5 px "GlassHairline".
void craftPaintCard(QPainter& painter, const QRectF& rect, LiveTheme& theme);

}  // namespace orlune
