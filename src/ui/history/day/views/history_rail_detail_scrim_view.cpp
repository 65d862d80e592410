#include "ui/history/day/views/history_rail_detail_scrim_view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "ui/history/chronology/history_detail_overlay_geometry.h"

namespace orlune {

HistoryRailDetailScrimView::HistoryRailDetailScrimView(QWidget* rail)
    : QWidget(rail), fade_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  fade_->setDuration(static_cast<int>(history_detail_overlay::kFadeSeconds * 1000));
  fade_->setEasingCurve(QEasingCurve::OutCubic);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toDouble();
    update();
  });
  rail->installEventFilter(this);
  setGeometry(rail->rect());
  hide();
}

void HistoryRailDetailScrimView::setRequest(bool shown, bool closing) {
  shown_ = shown;
  // Clicks are taken while a request is present, visible or not.
  setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  const double target = shown && !closing ? 1.0 : 0.0;
  if (shown) {
    setGeometry(parentWidget()->rect());
    show();
    raise();
  }
  fade_->stop();
  fade_->setStartValue(opacity_);
  fade_->setEndValue(target);
  fade_->start();
  if (!shown) {
    opacity_ = 0;
    hide();
  }
}

void HistoryRailDetailScrimView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(),
                   QColor(0, 0, 0, static_cast<int>(255 * history_detail_overlay::kScrimOpacity * opacity_)));
}

void HistoryRailDetailScrimView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (shown_) Q_EMIT closeRequested();
}

bool HistoryRailDetailScrimView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace orlune
