#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;

namespace orlune {

class LiveTheme;

// How a clock text is set: beside a stretch (15-pixel time, muted ink) or
// on an endpoint card (32-pixel editorial time, white). The marker ("AM")
// is small in both, on the time's baseline, 4 pixels after it.
enum class HistoryClockStyle { rail, endpoint };

// The width the clock text takes; it is never cut.
double historyClockTextWidth(LiveTheme& theme, const QString& clockText, HistoryClockStyle style);
// The time's cap height, to centre the clock on a line.
double historyClockCapHeight(LiveTheme& theme, HistoryClockStyle style);

// Paints the clock text with its baseline at `baseline` (the time's left
// end), in the style's colour or in `colour` when one is given.
void paintHistoryClockText(QPainter& painter, LiveTheme& theme, QPointF baseline, const QString& clockText,
                           HistoryClockStyle style, const QColor& colour = QColor());

}  // namespace orlune
