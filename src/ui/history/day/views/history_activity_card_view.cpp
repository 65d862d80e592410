#include "ui/history/day/views/history_activity_card_view.h"

#include <QPainter>
#include <QStringList>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/work_type_visuals.h"

namespace orlune {

namespace {

constexpr double kActivityCardCornerRadius = 11;
constexpr double kActivityBandInset = 11;
constexpr double kActivityBandCapInset = 6;
constexpr double kActivityBandSpacing = 8;

}  // namespace

HistoryActivityCardView::HistoryActivityCardView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  setActivities({}, std::nullopt);
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
}

void HistoryActivityCardView::setActivities(const std::vector<HistoryActivityShare>& activities,
                                            const std::optional<HistoryActivityRemainder>& remainder) {
  bands_ = historyActivityCardBands(activities, remainder);
  QStringList spoken;
  for (const HistoryActivityBand& band : bands_) {
    spoken << QString::fromStdString(band.name) + QLatin1Char(' ') +
                  QString::fromStdString(historyActivityBandPercentText(band.percentage));
  }
  setAccessibleName(spoken.join(QStringLiteral(", ")));
  update();
}

std::vector<double> HistoryActivityCardView::bandHeights() const {
  std::vector<int> percentages;
  percentages.reserve(bands_.size());
  for (const HistoryActivityBand& band : bands_) percentages.push_back(band.percentage);
  return historyActivityBandHeights(percentages, height(), kHistoryActivityBandMinimumHeight);
}

QSize HistoryActivityCardView::sizeHint() const { return QSize(240, kHeight); }

void HistoryActivityCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintHistoryActivityCard(painter, theme_, QRectF(rect()), bands_);
}

void paintHistoryActivityCard(QPainter& painter, LiveTheme& theme, const QRectF& card,
                              const std::vector<HistoryActivityBand>& bands) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = continuousRoundedRectPath(card, kActivityCardCornerRadius);
  painter.fillPath(outline, theme.color(theme::foreground10));

  const ThemeFont& nameFont = theme.font(typography::bodyStrong);
  const ThemeFont& percentFont = theme.font(typography::label);
  std::vector<int> percentages;
  percentages.reserve(bands.size());
  for (const HistoryActivityBand& band : bands) percentages.push_back(band.percentage);
  const std::vector<double> heights =
      historyActivityBandHeights(percentages, card.height(), kHistoryActivityBandMinimumHeight);
  double top = card.top();
  for (std::size_t i = 0; i < bands.size() && i < heights.size(); ++i) {
    const HistoryActivityBand& band = bands[i];
    const QRectF area(card.left(), top, card.width(), heights[i]);
    top += heights[i];
    if (!band.isRemainder) {
      // Only the first and the last band meet the card's rounded corners;
      // the others are plain rectangles (no clip: a clip path costs every
      // draw a mask).
      const QColor fill = theme.color(workTypeColors(band.label).fill);
      if (i == 0 || i + 1 == bands.size()) {
        QPainterPath rect;
        rect.addRect(area);
        painter.fillPath(outline.intersected(rect), fill);
      } else {
        painter.fillRect(area, fill);
      }
    }
    painter.setPen(theme.color(band.isRemainder ? theme::mutedInk : theme::workTypeLabelInk));
    // The name's cap top stands 6 pixels below the band's top edge.
    const double baseline = area.top() + kActivityBandCapInset + nameFont.capHeight;
    const QString percent = QString::fromStdString(historyActivityBandPercentText(band.percentage));
    const QFontMetricsF percentMetrics(percentFont.font);
    const double percentWidth = percentMetrics.horizontalAdvance(percent);
    const double right = area.right() - kActivityBandInset;
    const double nameWidth = std::max(0.0, right - percentWidth - kActivityBandSpacing - kActivityBandInset);
    const QFontMetricsF nameMetrics(nameFont.font);
    painter.setFont(nameFont.font);
    painter.drawText(QPointF(area.left() + kActivityBandInset, baseline),
                     nameMetrics.elidedText(QString::fromStdString(band.name), Qt::ElideRight, nameWidth));
    painter.setFont(percentFont.font);
    const double nameMiddle = baseline - nameFont.capHeight / 2;
    painter.drawText(QPointF(right - percentWidth, nameMiddle + percentFont.capHeight / 2), percent);
  }
  painter.restore();
}

}  // namespace orlune
