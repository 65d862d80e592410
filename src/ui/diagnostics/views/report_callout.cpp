#include "ui/diagnostics/views/report_callout.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "ui/components/views/qt_paths.h"
#include "ui/diagnostics/report_problem_style.h"
#include "ui/diagnostics/views/report_text_label.h"

namespace orlune {

using CalloutStyle = ReportCalloutStyle;

ReportCallout::ReportCallout(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), label_(new ReportTextLabel(this)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setFocusPolicy(Qt::StrongFocus);
  applyTheme();
}

void ReportCallout::applyTheme() {
  label_->setThemeFont(theme_.font(CalloutStyle::textStyle));
  label_->setColor(theme_.color(textRoleColor(TextRole::primary, theme_.appearance().increasedContrast)));
  updateGeometry();
  update();
}

void ReportCallout::setText(const QString& text) {
  label_->setText(text);
  setAccessibleName(text);
  updateGeometry();
}

QString ReportCallout::text() const { return label_->text(); }

int ReportCallout::textWidthFor(int width) const {
  const double inner = width - 2 * CalloutStyle::padding - CalloutStyle::badgeSize - CalloutStyle::spacing;
  return std::max(1, static_cast<int>(inner));
}

int ReportCallout::heightForWidth(int width) const {
  const double content =
      std::max<double>(CalloutStyle::badgeSize, label_->heightForWidth(textWidthFor(width)));
  return static_cast<int>(std::ceil(content + 2 * CalloutStyle::padding));
}

QSize ReportCallout::sizeHint() const {
  const int width = static_cast<int>(label_->sizeHint().width() + 2 * CalloutStyle::padding +
                                     CalloutStyle::badgeSize + CalloutStyle::spacing);
  return {width, heightForWidth(width)};
}

QSize ReportCallout::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void ReportCallout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int left = static_cast<int>(CalloutStyle::padding + CalloutStyle::badgeSize + CalloutStyle::spacing);
  const int textWidth = textWidthFor(width());
  label_->setGeometry(left, static_cast<int>(CalloutStyle::padding), textWidth,
                      label_->heightForWidth(textWidth));
}

void ReportCallout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = rect();
  const QPainterPath outline = continuousRoundedRectPath(card, CalloutStyle::cornerRadius);
  painter.save();
  painter.setClipPath(outline);
  painter.fillRect(card, theme_.color(CalloutStyle::fill));
  const QColor accent = theme_.color(CalloutStyle::accent);
  painter.fillRect(QRectF(0, 0, CalloutStyle::barWidth, card.height()), accent);
  painter.restore();

  const QRectF badge(CalloutStyle::padding, CalloutStyle::padding, CalloutStyle::badgeSize,
                     CalloutStyle::badgeSize);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme_.color(CalloutStyle::badgeTint));
  painter.drawEllipse(badge);
  const int side = static_cast<int>(CalloutStyle::iconSize);
  const QPixmap& icon = theme_.qt().icon(IconGlyph::triangleAlert, accent, side, devicePixelRatioF());
  if (!icon.isNull()) {
    painter.drawPixmap(QPointF(badge.center().x() - side / 2.0, badge.center().y() - side / 2.0), icon);
  }

  const double inset = CalloutStyle::hairlineWidth / 2;
  QPen pen(theme_.color(CalloutStyle::hairline), CalloutStyle::hairlineWidth);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(card.adjusted(inset, inset, -inset, -inset),
                                             CalloutStyle::cornerRadius - inset));
  if (hasFocus()) {
    QColor ring = theme_.tint();
    ring.setAlphaF(0.6);
    painter.setPen(QPen(ring, 2));
    painter.drawPath(continuousRoundedRectPath(card.adjusted(1, 1, -1, -1), CalloutStyle::cornerRadius - 1));
  }
}

}  // namespace orlune
