#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_calendar_block_style.h"
#include "ui/plan/craft_canvas_block_model.h"
#include "ui/plan/views/craft_raster_bands.h"
#include "ui/theme/color_appearance.h"

class QPainter;

namespace orlune {

class LiveTheme;

// How one tile of the plan canvas is drawn: what it shows for its block
// and flags, and the flags themselves.
struct CraftBlockTileFlags {
  std::optional<std::int64_t> moveNumber;
  bool isActiveProposal = false;
  bool usesCompactNumberedMarker = false;
  bool wrapsFreely = false;  // the title takes as many lines as it needs
};

// A line of a tile's text, cut to fit, and where its baseline starts,
// with its glyphs as shaped for a painter that does not lay out right to
// left, placed from the baseline's start; none when the line is drawn as
// text.
struct CraftTileLine {
  QString text;
  QPointF baseline;
  QList<QGlyphRun> glyphs;
  std::optional<QRectF> clip;  // the box a text overflowing it is clipped to
};

// A tile laid out in its frame: what it shows, where its parts lie and its
// texts broken and cut to fit, in the fonts it was laid out with. Made once
// for a frame, block and flags, painted as often as needed.
struct CraftTilePlan {
  QRectF frame;
  CraftCalendarBlockContent content;
  QFont titleFont;
  QFont labelFont;
  std::optional<QRectF> badge;
  QString badgeText;
  CraftTileLine badgeLine;  // the number centred on its disc, glyphs and all
  std::optional<QRectF> stateIcon;
  std::vector<QRectF> titleIcons;
  std::vector<CraftTileLine> titleLines;
  std::optional<CraftTileLine> statusLine;
  std::optional<CraftTileLine> planLine;
  double bottom = 0;  // of the content, padding included

  // The tile's rounded shapes as painted, over a rectangle with a radius
  // and cut to some rows: made at the first paint and kept for the next
  // ones.
  QPainterPath shape(const QRectF& rect, double radius, const OutlineCut& cut = {}) const;
  // The dashes of the tile's outline, kept the same way.
  CraftDashedOutline& dashedOutline() const { return dashes_; }

 private:
  struct Shape {
    double x, y, width, height, radius;
    OutlineCut cut;
    QPainterPath path;
  };
  mutable std::vector<Shape> shapes_;
  mutable CraftDashedOutline dashes_;
};

// Paints calendar blocks as tiles: the state's fill (with dots for a
// proposed hold), the leading bar, the move badge, the state icon, the title
// line with its kind icons, the status and plan lines, the outline and the
// strike line, faint for a proposal that is not under review. Event titles
// are data and are only ever laid out as plain text. Main thread only.
class CraftCalendarBlockPainter {
 public:
  static constexpr double kPaddingY = 4;
  static constexpr double kTextSpacing = 1;
  static constexpr double kInlineIconGap = 3;

  CraftCalendarBlockPainter(LiveTheme& theme, const Localizer& localizer);

  // The height a freely wrapping tile needs at that width.
  double naturalHeight(const CraftCanvasBlockModel& block, const CraftBlockTileFlags& flags,
                       double width) const;
  // The tile laid out in a frame, in the theme's fonts of the moment.
  CraftTilePlan plan(const QRectF& frame, const CraftCanvasBlockModel& block,
                     const CraftBlockTileFlags& flags) const;
  // Whether a plan was laid out in the theme's fonts of the moment.
  bool isCurrent(const CraftTilePlan& plan) const;
  void paint(QPainter& painter, const QRectF& frame, const CraftCanvasBlockModel& block,
             const CraftBlockTileFlags& flags, ColorAppearance appearance) const;
  // Paints a tile as laid out beforehand for that block.
  void paint(QPainter& painter, const CraftTilePlan& plan, const CraftCanvasBlockModel& block,
             ColorAppearance appearance) const;

 private:
  // The dots' cell for a colour at a pixel ratio, made once: every hold
  // of a week shares it.
  const QImage& dotCell(const QColor& colour, double ratio) const;

  // A tile colour resolved for an appearance and a calendar's colour, kept:
  // a week's tiles share a few dozen.
  QColor colour(const CraftTileColor& colour, ColorAppearance appearance,
                const calendar_tint::RGB& calendar) const;

  LiveTheme& theme_;
  const Localizer& localizer_;
  struct KeptColour {
    CraftTileColor colour;
    calendar_tint::RGB calendar;
    std::size_t appearance = 0;
    QColor resolved;
  };
  mutable std::vector<KeptColour> colours_;
  struct DotCell {
    QRgb colour = 0;
    double ratio = 0;
    QImage cell;
  };
  mutable std::vector<DotCell> dotCells_;
};

// One cell of the dots of a proposed hold, a dot at (6, 5) in an 8-point
// square, at a pixel ratio.
QImage craftDotPatternCell(const QColor& colour, double ratio);
// A line's glyphs as the painter would shape the text for a left-to-right
// painter, placed from the baseline's start; none for a line of another
// direction or with tabs.
QList<QGlyphRun> craftTileGlyphs(const QString& text, const QFont& font);
// A one-line text centred in a box as drawText(box, Qt::AlignCenter) lays
// it out (with Qt::TextDontClip too when it does not clip), with its
// glyphs, clipped to the box when it overflows it and clips; none (drawn
// as text then) for a line without glyphs of its own.
CraftTileLine craftCentredTileLine(const QString& text, const QFont& font, const QRectF& box,
                                   bool clips = true);
// Draws a line made so in the painter's pen and font as drawText(box,
// flags) would its text, with Qt::AlignCenter and Qt::TextDontClip as the
// line was made: from its glyphs when it has them and the painter does not
// lay out right to left, else as the text in the box.
void paintCraftCentredTileLine(QPainter& painter, const CraftTileLine& line, const QRectF& box, int flags);
// Draws a laid-out line, in the painter's pen and font, as drawText would
// the line's text: from its glyphs when it has them and the painter does
// not lay out right to left (its start cut to the 64th of a point as the
// painter places text), else as text.
void paintCraftTileLine(QPainter& painter, const CraftTileLine& line);

// Fills the dots of a proposed hold over a w × h area at its top-left.
void paintCraftDotPattern(QPainter& painter, const QRectF& area, const QColor& colour);
// The same with the cell made beforehand for the painter's pixel ratio.
void paintCraftDotPattern(QPainter& painter, const QRectF& area, const QImage& cell);

}  // namespace orlune
