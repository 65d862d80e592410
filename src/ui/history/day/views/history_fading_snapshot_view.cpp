#include "ui/history/day/views/history_fading_snapshot_view.h"

#include <QPainter>
#include <QVariantAnimation>

namespace orlune {

namespace {
constexpr double kHistoryCardEntranceScale = 0.98;
}  // namespace

void applyHistoryCardPresence(QPainter& painter, double presence, int width) {
  painter.setOpacity(painter.opacity() * presence);
  const double scale = kHistoryCardEntranceScale + (1 - kHistoryCardEntranceScale) * presence;
  painter.translate(width / 2.0, 0);
  painter.scale(scale, scale);
  painter.translate(-width / 2.0, 0);
}

HistoryFadingSnapshotView::HistoryFadingSnapshotView(QPixmap picture, QWidget& parent)
    : QWidget(&parent), picture_(std::move(picture)), fade_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    presence_ = value.toDouble();
    update();
  });
  connect(fade_, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

HistoryFadingSnapshotView* HistoryFadingSnapshotView::fadeOut(QWidget& card, QWidget& parent, int durationMs,
                                                              const QEasingCurve& easing) {
  auto* view = new HistoryFadingSnapshotView(card.grab(), parent);
  view->setGeometry(QRect(card.mapTo(&parent, QPoint(0, 0)), card.size()));
  view->show();
  view->raise();
  view->fade_->setDuration(durationMs);
  view->fade_->setEasingCurve(easing);
  view->fade_->setStartValue(1.0);
  view->fade_->setEndValue(0.0);
  view->fade_->start();
  return view;
}

void HistoryFadingSnapshotView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  applyHistoryCardPresence(painter, presence_, width());
  painter.drawPixmap(QRect(QPoint(0, 0), size()), picture_);
}

}  // namespace orlune
