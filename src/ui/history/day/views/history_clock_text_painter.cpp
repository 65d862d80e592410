#include "ui/history/day/views/history_clock_text_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include "ui/history/chronology/history_clock_text.h"
#include "ui/history/chronology/history_thread_layout.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

const ThemeFont& timeFont(LiveTheme& theme, HistoryClockStyle style) {
  return theme.font(style == HistoryClockStyle::rail ? typography::subheadline
                                                     : typography::displayEditorial);
}

struct ClockTexts {
  QString time;
  QString marker;
};

ClockTexts split(const QString& clockText) {
  const HistoryClockParts parts = historyClockParts(clockText.toStdString());
  return {QString::fromStdString(parts.time), QString::fromStdString(parts.marker)};
}

}  // namespace

double historyClockTextWidth(LiveTheme& theme, const QString& clockText, HistoryClockStyle style) {
  const ClockTexts texts = split(clockText);
  double width = QFontMetricsF(timeFont(theme, style).font).horizontalAdvance(texts.time);
  if (!texts.marker.isEmpty()) {
    width += history_thread_layout::kEndpointClockSpacing +
             QFontMetricsF(theme.font(typography::label).font).horizontalAdvance(texts.marker);
  }
  return width;
}

double historyClockCapHeight(LiveTheme& theme, HistoryClockStyle style) {
  return timeFont(theme, style).capHeight;
}

void paintHistoryClockText(QPainter& painter, LiveTheme& theme, QPointF baseline, const QString& clockText,
                           HistoryClockStyle style, const QColor& colour) {
  const ClockTexts texts = split(clockText);
  const ThemeFont& time = timeFont(theme, style);
  painter.setPen(colour.isValid()
                     ? colour
                     : theme.color(style == HistoryClockStyle::rail ? theme::mutedInk : theme::white));
  painter.setFont(time.font);
  painter.drawText(baseline, texts.time);
  if (texts.marker.isEmpty()) return;
  const double markerX =
      QFontMetricsF(time.font).horizontalAdvance(texts.time) + history_thread_layout::kEndpointClockSpacing;
  painter.setFont(theme.font(typography::label).font);
  painter.drawText(baseline + QPointF(markerX, 0), texts.marker);
}

}  // namespace orlune
