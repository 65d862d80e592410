#include "ui/history/day/views/history_gutter_card_view.h"

#include <QKeyEvent>
#include <QPainter>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/history/day/views/history_fading_snapshot_view.h"
#include "ui/history/day/views/history_key_press.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

HistoryGutterCardView::HistoryGutterCardView(LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  setFocusPolicy(Qt::StrongFocus);
  makePlainPointing(this);
  setAttribute(Qt::WA_Hover);
  setFixedWidth(kWidth);
  connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT activated(false); });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    forgetPicture();
    update();
  });
}

HistoryGutterCardView::~HistoryGutterCardView() { forgetPicture(); }

void HistoryGutterCardView::forgetPicture() { picture_.forget(); }

void HistoryGutterCardView::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) forgetPicture();
}

QSize HistoryGutterCardView::sizeHint() const { return {kWidth, contentHeight() + 2 * kPadding}; }

void HistoryGutterCardView::contentChanged() {
  forgetPicture();
  setFixedHeight(contentHeight() + 2 * kPadding);
  update();
}

void HistoryGutterCardView::setPresence(double presence) {
  if (presence == presence_) return;
  presence_ = presence;
  update();
}

void HistoryGutterCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (presence_ < 1) {
    // Coming in: painted as it stands on each step.
    painter.setRenderHint(QPainter::Antialiasing);
    applyHistoryCardPresence(painter, presence_, width());
    paintCard(painter);
    return;
  }
  const qreal ratio = painter.device()->devicePixelRatioF();
  const std::uint32_t look = (hovered_ ? 1u : 0u) | (hasFocus() ? 2u : 0u);
  std::optional<QPixmap> picture = picture_.find(size(), ratio, look);
  if (!picture)
    picture = picture_.draw(
        size(), ratio, [this](QPainter& content) { paintCard(content); }, look);
  painter.drawPixmap(0, 0, *picture);
}

void HistoryGutterCardView::paintCard(QPainter& painter) {
  const QRectF card(rect());
  const QPainterPath outline = continuousRoundedRectPath(card, kCornerRadius);
  painter.fillPath(outline, theme_.color(theme::glassCardFill));
  const bool focused = hasFocus();
  if (hovered_ || focused) painter.fillPath(outline, theme_.color(theme::selectionFill11));
  painter.save();
  painter.setClipPath(outline);
  painter.translate(kPadding, kPadding);
  paintContent(painter);
  painter.restore();
  QColor border = focused ? theme_.color(theme::selectionFill) : theme_.color(theme::mutedInk);
  if (!focused) border.setAlphaF(border.alphaF() * 0.55);
  painter.setPen(QPen(border, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5));
}

void HistoryGutterCardView::keyPressEvent(QKeyEvent* event) {
  switch (historyKeyActivationOf(*event)) {
    case HistoryKeyActivation::ignored:
      event->ignore();
      return;
    case HistoryKeyActivation::activate:
      Q_EMIT activated(true);
      [[fallthrough]];
    case HistoryKeyActivation::consumed:
      event->accept();
      return;
  }
}

void HistoryGutterCardView::keyReleaseEvent(QKeyEvent* event) {
  if (historyKeyActivationOf(*event) == HistoryKeyActivation::ignored) {
    event->ignore();
    return;
  }
  event->accept();
}

void HistoryGutterCardView::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
  Q_EMIT hoverChanged(hovered);
}

void HistoryGutterCardView::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  setHovered(true);
}

void HistoryGutterCardView::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setHovered(false);
}

void HistoryGutterCardView::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void HistoryGutterCardView::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

}  // namespace orlune
