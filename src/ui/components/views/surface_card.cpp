#include "ui/components/views/surface_card.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include "ui/components/views/qt_paths.h"
#include "ui/components/views/surface_shadow_cache.h"

namespace orlune {

void paintSurfaceCard(QPainter& painter, const QRectF& card, LiveTheme& theme,
                      const ThemeEnvironment& environment) {
  using S = SurfaceCardStyle;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRectPath(card, S::cornerRadius), theme.color(S::fill, environment));
  const RectF line = S::hairlineRect({card.x(), card.y(), card.width(), card.height()});
  QPen pen(theme.color(S::hairline, environment), S::hairlineWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The inner outline keeps the card's shape, its radius less the inset.
  painter.drawPath(continuousRoundedRectPath(QRectF(line.x, line.y, line.width, line.height),
                                             S::cornerRadius - S::hairlineWidth / 2));
  painter.restore();
}

void paintSurfaceCardShadow(QPainter& painter, const QRectF& card, LiveTheme& theme,
                            SurfaceShadowCache& shadows, const ThemeEnvironment& environment) {
  using S = SurfaceCardStyle;
  // Only outside the card: its fill is translucent, and the blur under it
  // would cloud it.
  const qreal reach = SurfaceShadowCache::margin(S::shadowRadius) + S::shadowOffsetY;
  QPainterPath outside;
  outside.addRect(card.adjusted(-reach, -reach, reach, reach));
  outside = outside.subtracted(continuousRoundedRectPath(card, S::cornerRadius));
  painter.save();
  painter.setClipPath(outside, Qt::IntersectClip);
  shadows.paint(painter, card, theme.color(S::shadow, environment), S::cornerRadius, S::shadowRadius,
                QPointF(0, S::shadowOffsetY));
  painter.restore();
}

SurfaceCard::SurfaceCard(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setAttribute(Qt::WA_TranslucentBackground);
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void SurfaceCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintSurfaceCard(painter, QRectF(rect()), theme_);
}

void paintSurfaceCardShadows(QPainter& painter, const QWidget& parent, LiveTheme& theme,
                             SurfaceShadowCache& shadows) {
  for (const auto* card : parent.findChildren<SurfaceCard*>(Qt::FindDirectChildrenOnly)) {
    if (!card->isVisible()) continue;
    paintSurfaceCardShadow(painter, QRectF(card->geometry()), theme, shadows);
  }
}

void paintWindowSurface(QPainter& painter, const QRectF& rect, const QColor& background) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRectPath(rect, WindowSurfaceStyle::cornerRadius), background);
  painter.restore();
}

}  // namespace orlune
