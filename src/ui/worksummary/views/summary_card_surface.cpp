#include "ui/worksummary/views/summary_card_surface.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

void paintSummaryCardSurface(QPainter& painter, const QRectF& card, LiveTheme& theme, bool hairline) {
  constexpr double kRadius = 17;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRectPath(card, kRadius), theme.color(theme::glassCardFill));
  if (hairline) {
    QPen pen(theme.color(theme::hairline), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
  }
  painter.restore();
}

QColor summaryPrimaryInk(LiveTheme& theme) { return theme.color(theme::foreground); }
QColor summarySecondaryInk(LiveTheme& theme) { return theme.color(ColorRef{ThemeColor::secondaryLabel}); }
QColor summaryTertiaryInk(LiveTheme& theme) { return theme.color(ColorRef{ThemeColor::tertiaryLabel}); }

double summaryTextScale(LiveTheme& theme) { return theme.textScale() * ThemeEnvironment{}.fontPreviewScale; }

bool summaryContrastIncreased(LiveTheme& theme) { return theme.appearance().increasedContrast; }

int summaryWrappedHeight(const QFont& font, double width, const QString& text) {
  return QFontMetrics(font)
      .boundingRect(QRect(0, 0, std::max(1, static_cast<int>(width)), 100000), Qt::TextWordWrap, text)
      .height();
}

void styleSummaryLabel(QLabel& label, const QFont& font, const QColor& colour) {
  label.setTextFormat(Qt::PlainText);
  label.setFont(font);
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

}  // namespace orlune
