#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <string>

#include "ui/theme/theme_color.h"
#include "ui/theme/views/live_theme.h"

class QPainter;
class QLabel;

namespace orlune {

// The Insights cards' surface: "GlassCardFill" clipped to continuous
// corners of radius 17 and, with `hairline`, a 1-pixel "Hairline" inside
// the edge.
void paintSummaryCardSurface(QPainter& painter, const QRectF& card, LiveTheme& theme, bool hairline);

// The summary's text roles.
QColor summaryPrimaryInk(LiveTheme& theme);
QColor summarySecondaryInk(LiveTheme& theme);
QColor summaryTertiaryInk(LiveTheme& theme);
// The theme's text scale (1 at the standard text size).
double summaryTextScale(LiveTheme& theme);
// Whether increased contrast is in force.
bool summaryContrastIncreased(LiveTheme& theme);

// A text of the presentation model for a widget.
inline QString summaryText(const std::string& text) { return QString::fromStdString(text); }
// Height of a text wrapped at word boundaries to a width.
int summaryWrappedHeight(const QFont& font, double width, const QString& text);

// A label for data and texts: plain text only, in a variant and colour.
void styleSummaryLabel(QLabel& label, const QFont& font, const QColor& colour);

}  // namespace orlune
