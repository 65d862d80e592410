#include "ui/settings/views/settings_switch.h"

#include <QPainter>
#include <QSignalBlocker>

#include "ui/components/views/theme_control_style.h"
#include "ui/theme/theme_color.h"

namespace orlune {

SettingsSwitch::SettingsSwitch(LiveTheme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void SettingsSwitch::showOn(bool on) {
  const QSignalBlocker block(this);
  setChecked(on);
  update();
}

QSize SettingsSwitch::sizeHint() const { return {kWidth + 4, kHeight + 4}; }

void SettingsSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track((width() - kWidth) / 2.0, (height() - kHeight) / 2.0, kWidth, kHeight);
  const double radius = kHeight / 2.0;
  // Off, the track still stands out from its card at 3:1, as a control's
  // boundary must; the white knob reads on it too.
  QColor fill = isChecked() ? theme_.tint() : theme_.color({ThemeColor::mutedInk, 0.75});
  if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.45);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(track, radius, radius);
  const double knob = kHeight - 4;
  const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
  painter.setBrush(QColor(255, 255, 255, isEnabled() ? 255 : 200));
  painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
  painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
  if (hasFocus()) {
    QPen ring(controlFocusRing(theme_), 2);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
  }
}

}  // namespace orlune
