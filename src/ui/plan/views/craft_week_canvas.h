#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_canvas_day_model.h"
#include "ui/plan/craft_content_model.h"
#include "ui/plan/craft_week_canvas_layout.h"
#include "ui/plan/craft_week_timeline.h"
#include "ui/plan/views/craft_calendar_block_painter.h"

namespace orlune {

class CraftBlockLabelling;
class CraftCalendarDayTrack;
class LiveTheme;

// What the week canvas shows, all decided by its host: the day columns
// from left to right, the highlighted day, the proposals drawn at full
// strength and the numbers of the meeting moves.
struct CraftWeekCanvasContent {
  std::vector<CraftCanvasDayModel> days;
  std::optional<std::string> highlightedDay;
  std::set<std::int64_t> activeProposalIDs;
  std::map<std::int64_t, std::int64_t> moveNumbersByProposalID;

  bool operator==(const CraftWeekCanvasContent&) const = default;

  // Next week's draft: Monday to Friday, the suggestion under review
  // highlighted and its proposals active.
  static CraftWeekCanvasContent of(const CraftContentModel& model);
};

// One plan week as a single card: a heading per day, the all-day row when
// any day has all-day items, and the timed region with the time rail, the
// hour grid and one painted track per day. Everything but the tracks is
// painted here, so a busy week stays a handful of widgets. As tall as its
// content at its width (height for width); it neither scrolls nor keeps
// state beyond what it is given.
class CraftWeekCanvas : public QWidget {
  Q_OBJECT

 public:
  CraftWeekCanvas(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);
  ~CraftWeekCanvas() override;

  void setContent(CraftWeekCanvasContent content);
  const CraftWeekCanvasContent& content() const { return content_; }
  // Labelling for the tiles' menus and the days' actions; none by default.
  void setLabelling(CraftBlockLabelling* labelling);

  const std::vector<CraftCalendarDayTrack*>& tracks() const { return tracks_; }
  // Drops the tracks' painted pictures, as a theme change does; the next
  // paint draws every tile anew.
  void invalidatePictures();
  // Where the card's parts lie at a width.
  CraftWeekCanvasLayout layoutFor(double width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildTracks();
  void placeTracks();
  void paintCard(QPainter& painter, const CraftWeekCanvasLayout& layout);
  void paintHeader(QPainter& painter, const CraftWeekCanvasLayout& layout);
  void paintAllDay(QPainter& painter, const CraftWeekCanvasLayout& layout);
  void paintRailAndGrid(QPainter& painter, const CraftWeekCanvasLayout& layout);
  // The all-day items laid out in their cells of the layout, column by
  // column in the days' order.
  void layOutAllDay(const CraftWeekCanvasLayout& layout);
  // The headings', the rail's and the all-day row's texts laid out in
  // their boxes of the layout, in the theme's fonts.
  void layOutCardTexts(const CraftWeekCanvasLayout& layout);

  LiveTheme& theme_;
  const Localizer& localizer_;
  std::unique_ptr<CraftCalendarBlockPainter> blocks_;
  CraftWeekCanvasContent content_;
  CraftWeekTimeline timeline_;
  int allDayRows_ = 0;
  // The layout at the width it was made for; remade on resize, content and
  // theme changes, read by every paint.
  CraftWeekCanvasLayout layout_;
  int layoutWidth_ = -1;
  double layoutHeight_ = -1;
  // The all-day tiles of the layout, laid out again with it or when the
  // theme's fonts change.
  std::vector<std::pair<const CraftCanvasBlockModel*, CraftTilePlan>> allDayTiles_;
  bool allDayLaidOut_ = false;
  // Each day's weekday and day number, the rail's hour labels and the
  // all-day label, laid out again with the layout.
  std::vector<CraftTileLine> headerLines_;
  std::vector<std::pair<CraftTileLine, QRectF>> railLines_;
  // The all-day row's label in its font, shrunk to fit its gutter.
  CraftTileLine allDayLabel_;
  QFont allDayLabelFont_;
  bool cardTextsLaidOut_ = false;
  CraftBlockLabelling* labelling_ = nullptr;
  std::vector<CraftCalendarDayTrack*> tracks_;
  // What a screen reader meets before the tracks: each heading's weekday
  // and day number, then "ALL DAY" when that row is shown.
  std::vector<QWidget*> spokenTexts_;
};

}  // namespace orlune
