#pragma once

#include <QRectF>

#include "base/localization.h"
#include "ui/plan/craft_canvas_block_model.h"
#include "ui/theme/color_appearance.h"

class QPainter;

namespace orlune {

class LiveTheme;

// Paints the roomier tiles of the single-day canvas: the state's fill, the
// calendar's bar, a proposed hold's stripes and inner ring, the outline, the
// state symbol and the title, status and plan lines; a marker-only tile is
// the shape without content. Titles are data and only ever laid out as plain
// text. Main thread only.
class CraftCanvasBlockPainter {
 public:
  CraftCanvasBlockPainter(LiveTheme& theme, const Localizer& localizer);

  void paint(QPainter& painter, const QRectF& frame, const CraftCanvasBlockModel& block, bool condensed,
             bool markerOnly, ColorAppearance appearance) const;

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
};

}  // namespace orlune
