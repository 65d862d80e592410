#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include "base/localization.h"

namespace orlune {

// A text of the page in the English catalogue, as Qt text.
QString historyLocalizedText(const LocalizedString& text);

// Measuring and drawing the gutter's and the detail card's data texts:
// plain text, wrapped at word boundaries inside a width, never cut
// vertically.
int historyWrappedTextHeight(const QFont& font, int width, const QString& text);
// Draws at `top` and returns the height used.
int historyDrawWrappedText(QPainter& painter, const QFont& font, const QColor& color, int top, int width,
                           const QString& text);
// One line, elided at the end when too long; returns the line's height.
int historyDrawLine(QPainter& painter, const QFont& font, const QColor& color, const QRect& box,
                    const QString& text, Qt::Alignment alignment = Qt::AlignLeft);

}  // namespace orlune
