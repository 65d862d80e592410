#include "ui/history/day/views/history_empty_day_card_view.h"

#include <QPainter>

#include "ui/components/views/qt_paths.h"
#include "ui/history/day/history_activity_bands.h"
#include "ui/history/day/history_day_layout.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

void updateEmptyDayCardName(QWidget& card, bool isToday) {
  const HistoryEmptyDayTexts texts = historyEmptyDayTexts(isToday);
  card.setAccessibleName(QString::fromStdString(texts.title));
  card.setAccessibleDescription(QString::fromStdString(texts.line));
}

}  // namespace

HistoryEmptyDayCardView::HistoryEmptyDayCardView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setMinimumHeight(static_cast<int>(history_day_layout::kEmptyDayCardMinimumHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  updateEmptyDayCardName(*this, isToday_);
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
}

void HistoryEmptyDayCardView::setToday(bool isToday) {
  if (isToday == isToday_) return;
  isToday_ = isToday;
  updateEmptyDayCardName(*this, isToday_);
  update();
}

QSize HistoryEmptyDayCardView::sizeHint() const {
  return QSize(400, static_cast<int>(history_day_layout::kEmptyDayCardMinimumHeight));
}

void HistoryEmptyDayCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect());
  const QPainterPath outline = continuousRoundedRectPath(card, history_day_layout::kEmptyDayCardCornerRadius);
  painter.fillPath(outline, theme_.color(theme::glassCardFill));
  // The hairline runs inside the card's edge.
  painter.setPen(QPen(theme_.color(theme::glassHairline), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(card.adjusted(0.5, 0.5, -0.5, -0.5),
                                             history_day_layout::kEmptyDayCardCornerRadius - 0.5));

  const HistoryEmptyDayTexts texts = historyEmptyDayTexts(isToday_);
  const ThemeFont& title = theme_.font(typography::title2);
  const ThemeFont& body = theme_.font(typography::body);
  const double titleHeight = std::ceil(title.lineStep());
  const double bodyHeight = std::ceil(body.lineStep());
  const double top =
      (card.height() - titleHeight - history_day_layout::kEmptyDayCardSpacing - bodyHeight) / 2;
  painter.setFont(title.font);
  painter.setPen(theme_.color(theme::foreground));
  painter.drawText(QRectF(16, top, card.width() - 32, titleHeight), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromStdString(texts.title));
  painter.setFont(body.font);
  painter.setPen(theme_.color(theme::mutedInk));
  painter.drawText(
      QRectF(16, top + titleHeight + history_day_layout::kEmptyDayCardSpacing, card.width() - 32, bodyHeight),
      Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(texts.line));
}

}  // namespace orlune
