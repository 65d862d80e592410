#include "app/status_panel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/x11_panel_hints.h"

namespace orlune {

StatusPanel::StatusPanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), content_(content) {
  setObjectName(QStringLiteral("statusPanel"));
  setWindowTitle(QStringLiteral("Orlune Today"));
  setAccessibleName(QStringLiteral("Orlune Today"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (content_) layout->addWidget(content_);
  resize(390, 340);
}

StatusPanel::~StatusPanel() = default;

void StatusPanel::prepareWindow() {
  if (hinted_) return;
  hinted_ = true;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  hints_ = std::make_unique<X11PanelHints>();
  hints_->applyBeforeMap(static_cast<unsigned long>(winId()));
}

void StatusPanel::present() {
  prepareWindow();
  show();
  raise();
  activateWindow();
  if (hints_) hints_->applyAfterMap(static_cast<unsigned long>(winId()));
  clearInnerFocus();
  QPointer<StatusPanel> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible()) self->clearInnerFocus();
  });
}

void StatusPanel::clearInnerFocus() {
  QWidget* focused = focusWidget();
  if (focused && focused != this) focused->clearFocus();
  setFocus(Qt::OtherFocusReason);
}

bool StatusPanel::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && isVisible() && onDeactivated) onDeactivated();
  return QWidget::event(event);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.end();
  if (onPainted) onPainted();
}

}  // namespace orlune
