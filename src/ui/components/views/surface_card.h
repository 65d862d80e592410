#pragma once

#include <QWidget>

#include "ui/components/surface_metrics.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

class SurfaceShadowCache;

// Paints a card's fill, clipped to its continuous corners, and its hairline
// inside the edge. The shadow is the parent's to paint (below).
void paintSurfaceCard(QPainter& painter, const QRectF& card, LiveTheme& theme,
                      const ThemeEnvironment& environment = {});
// Paints the shadow of a card at `card`, for the parent that holds it.
void paintSurfaceCardShadow(QPainter& painter, const QRectF& card, LiveTheme& theme,
                            SurfaceShadowCache& shadows, const ThemeEnvironment& environment = {});

// A content block on a card. A widget cannot paint outside itself: the
// parent paints the card's shadow, through paintSurfaceCardShadows in its
// own paintEvent, before its children paint.
class SurfaceCard : public QWidget {
  Q_OBJECT

 public:
  SurfaceCard(LiveTheme& theme, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
};

// Paints the shadows of the visible SurfaceCard children of `parent`.
void paintSurfaceCardShadows(QPainter& painter, const QWidget& parent, LiveTheme& theme,
                             SurfaceShadowCache& shadows);

// Paints a window's or panel's background with its large continuous
// corners.
void paintWindowSurface(QPainter& painter, const QRectF& rect, const QColor& background);

}  // namespace orlune
