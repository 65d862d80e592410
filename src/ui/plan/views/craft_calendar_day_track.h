#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "ui/plan/craft_canvas_day_model.h"
#include "ui/plan/craft_day_track_layout.h"
#include "ui/plan/craft_week_timeline.h"
#include "ui/plan/views/craft_calendar_block_painter.h"

namespace orlune {

class CraftBlockLabelling;
class LiveTheme;

// What a day track shows: the day, the canvas's timeline and the flags the
// canvas passes to every column. The pointers stay owned by the canvas.
struct CraftDayTrackContent {
  const CraftCanvasDayModel* day = nullptr;
  CraftWeekTimeline timeline;
  bool isHighlighted = false;
  const std::set<std::int64_t>* activeProposalIDs = nullptr;
  const std::map<std::int64_t, std::int64_t>* moveNumbersByProposalID = nullptr;
  bool showsLeadingDivider = false;
};

// The timed blocks of one day, painted as tiles in their lanes over the
// highlight wash, with the divider at the leading edge; one widget however
// many blocks. To a screen reader it is a single element named by the
// day's sentence, offering the labelling actions; the tiles are not
// elements of their own. A right click on a tile with a block key opens its
// labelling menu when there is labelling.
class CraftCalendarDayTrack : public QWidget {
  Q_OBJECT

 public:
  CraftCalendarDayTrack(LiveTheme& theme, const CraftCalendarBlockPainter& blocks, QWidget* parent = nullptr);

  void setContent(const CraftDayTrackContent& content, const QString& summary);
  void setLabelling(CraftBlockLabelling* labelling) { labelling_ = labelling; }

  const CraftDayTrackContent& content() const { return content_; }
  CraftBlockLabelling* labelling() const { return labelling_; }
  // Drops the painted picture of the tiles; the next paint draws them anew.
  void invalidatePicture();

  // Lays out the tiles and their texts for the content at the track's size
  // unless they are already; a paint does it when they are not.
  void layOutTiles() const;

  // The block whose tile lies on top at a point of the track, if any.
  const CraftCanvasBlockModel* blockAt(const QPointF& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The tiles and their plans for the content at the track's size, laid
  // out again when either changes or the theme's fonts did.
  LiveTheme& theme_;
  const CraftCalendarBlockPainter& blocks_;
  CraftDayTrackContent content_;
  CraftBlockLabelling* labelling_ = nullptr;
  mutable std::vector<CraftTrackTile> tiles_;
  mutable std::vector<CraftTilePlan> plans_;
  mutable QSize tilesSize_;
  mutable bool tilesLaidOut_ = false;
  // The tiles as last painted, blitted until the content, size or
  // appearance changes; a stale picture is painted over in place.
  QPixmap picture_;
  bool pictureStale_ = true;
  std::size_t pictureAppearance_ = 0;
};

// Makes day tracks and the week canvas known to screen readers through
// their own accessible interfaces; once per application.
void installCraftCanvasAccessibility();

}  // namespace orlune
