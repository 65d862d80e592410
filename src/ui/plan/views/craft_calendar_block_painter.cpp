#include "ui/plan/views/craft_calendar_block_painter.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "ui/components/calendar_tint.h"
#include "ui/components/views/qt_paths.h"
#include "ui/plan/craft_calendar_block_style.h"
#include "ui/plan/craft_day_track_layout.h"
#include "ui/plan/views/craft_raster_bands.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

// Wraps plain text into lines of `width`, the first indented by `indent`;
// with a height limit, the lines that do not fit are dropped and the last
// kept line ends in an ellipsis. `height` receives the lines' height.
std::vector<CraftTileLine> craftTileWrap(const QString& text, const ThemeFont& font, double width,
                                         double indent, std::optional<double> maxHeight, double& height) {
  std::vector<CraftTileLine> lines;
  height = 0;
  if (text.isEmpty()) return lines;
  QTextLayout layout(text, font.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<int> starts;
  bool truncated = false;
  double y = 0;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    const bool first = lines.empty();
    const double lineWidth = std::max(first ? width - indent : width, 1.0);
    line.setLineWidth(lineWidth);
    if (maxHeight && !first && y + font.naturalLineHeight > *maxHeight) {
      truncated = true;
      break;
    }
    starts.push_back(line.textStart());
    lines.push_back({text.mid(line.textStart(), line.textLength()).trimmed(),
                     QPointF(first ? indent : 0, y + font.ascent)});
    y += font.lineStep();
  }
  layout.endLayout();
  if (lines.empty()) return lines;
  height = y - font.lineSpacing;
  const double lastWidth = std::max(lines.size() == 1 ? width - indent : width, 1.0);
  QFontMetricsF metrics(font.font);
  if (truncated) {
    lines.back().text = metrics.elidedText(text.mid(starts.back()).simplified(), Qt::ElideRight, lastWidth);
  } else if (maxHeight && metrics.horizontalAdvance(lines.back().text) > lastWidth) {
    lines.back().text = metrics.elidedText(lines.back().text, Qt::ElideRight, lastWidth);
  }
  return lines;
}

}  // namespace

// The line's glyphs as the painter shapes a string for a left-to-right
// painter, placed from the start of the baseline: a plain line of one
// direction without tabs (for any other the painter shapes the text).
QList<QGlyphRun> craftTileGlyphs(const QString& text, const QFont& font) {
  if (text.isEmpty() || text.contains(QLatin1Char('\t')) || text.isRightToLeft()) return {};
  // Letters beyond the basic plane (right-to-left ones among them) count
  // whole, not as their two halves.
  for (const char32_t c : text.toUcs4()) {
    const QChar::Direction direction = QChar::direction(c);
    if (direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE ||
        direction == QChar::DirRLO || direction == QChar::DirRLI || direction == QChar::DirAN)
      return {};
  }
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) return {};
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  QList<QGlyphRun> runs = line.glyphRuns();
  const double ascent = line.ascent();
  for (QGlyphRun& run : runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& position : positions) position.ry() -= ascent;
    run.setPositions(positions);
  }
  return runs;
}

CraftTileLine craftCentredTileLine(const QString& text, const QFont& font, const QRectF& box, bool clips) {
  CraftTileLine centred{text, {}, {}, {}};
  QList<QGlyphRun> glyphs = craftTileGlyphs(text, font);
  if (glyphs.isEmpty()) return centred;
  // Laid out as the painter lays out a text in a box: one line from the
  // left, centred by its advance and height, its top cut to a 64th.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) return centred;
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  // The line's own height, not the whole pixels QTextLine::height() gives.
  const double height = line.ascent() + line.descent();
  const double yoff = (box.height() - height) / 2;
  const QRectF bounds(box.x() + (box.width() - line.naturalTextWidth()) / 2, box.y() + yoff,
                      line.naturalTextWidth(), height);
  // A text wider or taller than its box is clipped to it.
  if (clips && !box.contains(bounds)) centred.clip = box;
  const double top = box.y() + yoff;
  centred.baseline = QPointF(box.x() + (box.width() - line.horizontalAdvance()) / 2,
                             static_cast<double>(static_cast<int>(top * 64)) / 64 + line.ascent());
  centred.glyphs = std::move(glyphs);
  return centred;
}

void paintCraftCentredTileLine(QPainter& painter, const CraftTileLine& line, const QRectF& box, int flags) {
  if (line.glyphs.isEmpty() || painter.layoutDirection() == Qt::RightToLeft) {
    painter.drawText(box, flags, line.text);
    return;
  }
  paintCraftTileLine(painter, line);
}

void paintCraftTileLine(QPainter& painter, const CraftTileLine& line) {
  // A line without right-to-left letters is laid out left to right by a
  // painter of that direction or of none.
  if (line.glyphs.isEmpty() || painter.layoutDirection() == Qt::RightToLeft) {
    painter.drawText(line.baseline, line.text);
    return;
  }
  // The painter starts a text at its x cut to a 64th (toward zero), as
  // its fixed-point positions take it.
  const QPointF start(static_cast<double>(static_cast<int>(line.baseline.x() * 64)) / 64, line.baseline.y());
  if (line.clip) {
    painter.save();
    painter.setClipRect(*line.clip, Qt::IntersectClip);
  }
  for (const QGlyphRun& run : line.glyphs) painter.drawGlyphRun(start, run);
  if (line.clip) painter.restore();
}

namespace {

QString craftTileText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

double craftIconsWidth(std::size_t count) {
  if (count == 0) return 0;
  return static_cast<double>(count) *
         (CraftBlockTitleLine::kIconSide + CraftCalendarBlockPainter::kInlineIconGap);
}

// The tile laid out in a frame; its lines' glyphs too when it is to be
// painted.
CraftTilePlan craftPlanTile(LiveTheme& theme, const Localizer& localizer, const QRectF& frame,
                            const CraftCanvasBlockModel& block, const CraftBlockTileFlags& flags,
                            bool withGlyphs) {
  CraftTilePlan plan;
  plan.frame = frame;
  plan.content = CraftCalendarBlockContent::of(block, flags.moveNumber, flags.isActiveProposal,
                                               flags.usesCompactNumberedMarker, localizer);
  const CraftCalendarBlockContent& content = plan.content;
  const ThemeFont& titleFont = theme.font(typography::captionStrong);
  const ThemeFont& labelFont = theme.font(typography::label);
  plan.titleFont = titleFont.font;
  plan.labelFont = labelFont.font;
  const double top = frame.top() + CraftCalendarBlockPainter::kPaddingY;
  const double left = frame.left() + content.horizontalPadding;
  const double right = frame.right() - content.horizontalPadding;
  const double side = CraftCalendarBlockStyle::kBadgeSide;
  double x = left;
  double contentBottom = top;
  if (content.badgeNumber) {
    const double badgeX = content.centredAtTop ? frame.center().x() - side / 2 : x;
    plan.badge = QRectF(badgeX, top, side, side);
    plan.badgeText = craftTileText(localizer.format({"%lld", "%lld", ""}, {*content.badgeNumber}));
    if (withGlyphs) plan.badgeLine = craftCentredTileLine(plan.badgeText, plan.labelFont, *plan.badge);
    x += side + content.spacing;
    contentBottom = top + side;
  }
  const double iconSide = CraftBlockTitleLine::kIconSide;
  const double iconTop = top + std::max((titleFont.naturalLineHeight - iconSide) / 2, 0.0);
  if (content.showsStateIcon) {
    plan.stateIcon = QRectF(x, iconTop, iconSide, iconSide);
    x += iconSide + content.spacing;
    contentBottom = std::max(contentBottom, iconTop + iconSide);
  }
  if (!content.showsTexts) {
    plan.bottom = contentBottom + CraftCalendarBlockPainter::kPaddingY;
    return plan;
  }
  const double width = std::max(right - x, 0.0);
  const double labelLine = labelFont.naturalLineHeight;
  double reserved = 0;
  if (content.statusLine) reserved += labelLine + CraftCalendarBlockPainter::kTextSpacing;
  if (content.planLine) reserved += labelLine + CraftCalendarBlockPainter::kTextSpacing;
  std::optional<double> titleLimit;
  if (!flags.wrapsFreely) {
    titleLimit = std::max(frame.bottom() - CraftCalendarBlockPainter::kPaddingY - top - reserved,
                          titleFont.naturalLineHeight);
  }
  double y = top;
  const auto& icons = content.title.icons;
  const double iconsWidth = craftIconsWidth(icons.size());
  bool titleShown = false;
  if (content.titleMode == CraftCalendarBlockContent::TitleMode::iconsOnly) {
    if (!icons.empty() && iconsWidth - CraftCalendarBlockPainter::kInlineIconGap <= width) {
      for (std::size_t i = 0; i < icons.size(); ++i) {
        plan.titleIcons.emplace_back(
            x + static_cast<double>(i) * (iconSide + CraftCalendarBlockPainter::kInlineIconGap), iconTop,
            iconSide, iconSide);
      }
      y += titleFont.naturalLineHeight;
      titleShown = true;
    }
  } else {
    double height = 0;
    plan.titleLines =
        craftTileWrap(craftTileText(content.title.title), titleFont, width, iconsWidth, titleLimit, height);
    for (auto& line : plan.titleLines) line.baseline += QPointF(x, y);
    const bool iconsFit = iconsWidth <= width + CraftCalendarBlockPainter::kInlineIconGap;
    if (iconsFit) {
      for (std::size_t i = 0; i < icons.size(); ++i) {
        plan.titleIcons.emplace_back(
            x + static_cast<double>(i) * (iconSide + CraftCalendarBlockPainter::kInlineIconGap), iconTop,
            iconSide, iconSide);
      }
    }
    if (height == 0 && !plan.titleIcons.empty()) height = titleFont.naturalLineHeight;
    y += height;
    titleShown = height > 0;
  }
  auto oneLine = [&](const std::string& text) {
    if (titleShown) y += CraftCalendarBlockPainter::kTextSpacing;
    titleShown = true;
    QFontMetricsF metrics(labelFont.font);
    CraftTileLine line{metrics.elidedText(craftTileText(text), Qt::ElideRight, std::max(width, 1.0)),
                       QPointF(x, y + labelFont.ascent)};
    y += labelLine;
    return line;
  };
  if (content.statusLine) plan.statusLine = oneLine(*content.statusLine);
  if (content.planLine) plan.planLine = oneLine(*content.planLine);
  plan.bottom = std::max(contentBottom, y) + CraftCalendarBlockPainter::kPaddingY;
  if (!withGlyphs) return plan;
  for (CraftTileLine& line : plan.titleLines) line.glyphs = craftTileGlyphs(line.text, plan.titleFont);
  if (plan.statusLine) plan.statusLine->glyphs = craftTileGlyphs(plan.statusLine->text, plan.labelFont);
  if (plan.planLine) plan.planLine->glyphs = craftTileGlyphs(plan.planLine->text, plan.labelFont);
  return plan;
}

}  // namespace

QPainterPath CraftTilePlan::shape(const QRectF& rect, double radius, const OutlineCut& cut) const {
  // Matched exactly: a path is only the same for the same numbers.
  for (const Shape& kept : shapes_) {
    if (kept.x == rect.x() && kept.y == rect.y() && kept.width == rect.width() &&
        kept.height == rect.height() && kept.radius == radius && kept.cut == cut)
      return kept.path;
  }
  shapes_.push_back({rect.x(), rect.y(), rect.width(), rect.height(), radius, cut,
                     continuousRoundedRectPath(rect, radius, cut)});
  return shapes_.back().path;
}

CraftCalendarBlockPainter::CraftCalendarBlockPainter(LiveTheme& theme, const Localizer& localizer)
    : theme_(theme), localizer_(localizer) {}

double CraftCalendarBlockPainter::naturalHeight(const CraftCanvasBlockModel& block,
                                                const CraftBlockTileFlags& flags, double width) const {
  return craftPlanTile(theme_, localizer_, QRectF(0, 0, width, 0), block, flags, false).bottom;
}

CraftTilePlan CraftCalendarBlockPainter::plan(const QRectF& frame, const CraftCanvasBlockModel& block,
                                              const CraftBlockTileFlags& flags) const {
  return craftPlanTile(theme_, localizer_, frame, block, flags, true);
}

bool CraftCalendarBlockPainter::isCurrent(const CraftTilePlan& plan) const {
  return plan.titleFont == theme_.font(typography::captionStrong).font &&
         plan.labelFont == theme_.font(typography::label).font;
}

QImage craftDotPatternCell(const QColor& colour, double ratio) {
  constexpr double step = 8;
  const int side = std::max(1, static_cast<int>(std::lround(step * ratio)));
  QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  QPainter cellPainter(&cell);
  cellPainter.setRenderHint(QPainter::Antialiasing, true);
  cellPainter.scale(side / step, side / step);
  cellPainter.setPen(Qt::NoPen);
  cellPainter.setBrush(colour);
  const double dot = CraftCalendarBlockStyle::kDotSide;
  cellPainter.drawEllipse(QRectF(6, 5, dot, dot));
  return cell;
}

void paintCraftDotPattern(QPainter& painter, const QRectF& area, const QImage& cell) {
  if (craftDotPatternOrigins(area.width(), area.height()).empty() || cell.isNull()) return;
  // The cell laid as a texture over the area from its corner: what one
  // path of all the dots would draw, at the cost of one small picture.
  constexpr double step = 8;
  const double side = cell.width();
  QBrush brush(cell);
  QTransform placement;
  placement.translate(area.left(), area.top());
  placement.scale(step / side, step / side);
  brush.setTransform(placement);
  craftFillRectInBands(painter, area, brush);
}

void paintCraftDotPattern(QPainter& painter, const QRectF& area, const QColor& colour) {
  if (craftDotPatternOrigins(area.width(), area.height()).empty()) return;
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  paintCraftDotPattern(painter, area, craftDotPatternCell(colour, ratio));
}

QColor CraftCalendarBlockPainter::colour(const CraftTileColor& colour, ColorAppearance appearance,
                                         const calendar_tint::RGB& calendar) const {
  for (const KeptColour& kept : colours_) {
    if (kept.appearance == appearance.index() && kept.colour == colour && kept.calendar == calendar)
      return kept.resolved;
  }
  if (colours_.size() >= 256) colours_.clear();
  colours_.push_back(
      {colour, calendar, appearance.index(), QtTheme::toQColor(colour.resolve(appearance, calendar))});
  return colours_.back().resolved;
}

const QImage& CraftCalendarBlockPainter::dotCell(const QColor& colour, double ratio) const {
  const QRgb rgba = colour.rgba();
  for (const DotCell& kept : dotCells_) {
    if (kept.colour == rgba && kept.ratio == ratio) return kept.cell;
  }
  // Light and dark at one or two pixel ratios: a handful at most.
  if (dotCells_.size() >= 8) dotCells_.erase(dotCells_.begin());
  dotCells_.push_back({rgba, ratio, craftDotPatternCell(colour, ratio)});
  return dotCells_.back().cell;
}

void CraftCalendarBlockPainter::paint(QPainter& painter, const QRectF& frame,
                                      const CraftCanvasBlockModel& block, const CraftBlockTileFlags& flags,
                                      ColorAppearance appearance) const {
  if (frame.width() <= 0 || frame.height() <= 0) return;
  paint(painter, plan(frame, block, flags), block, appearance);
}

void CraftCalendarBlockPainter::paint(QPainter& painter, const CraftTilePlan& plan,
                                      const CraftCanvasBlockModel& block, ColorAppearance appearance) const {
  const QRectF& frame = plan.frame;
  if (frame.width() <= 0 || frame.height() <= 0) return;
  const CraftCalendarBlockContent& content = plan.content;
  const CraftCalendarBlockStyle style = CraftCalendarBlockStyle::of(block.state, block.kind);
  const std::optional<std::string_view> hex =
      block.calendarColorHex ? std::optional<std::string_view>(*block.calendarColorHex) : std::nullopt;
  const calendar_tint::RGB calendar = calendar_tint::calendarColor(hex);
  auto colourOf = [&](const CraftTileColor& tileColour) { return colour(tileColour, appearance, calendar); };
  const QColor ink = colourOf(style.ink);
  const QColor contentColour = colourOf(style.content);
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setOpacity(painter.opacity() * content.opacity);
  // Rectangular clips only: a path clip would make a mask for every tile.
  // The fill is the rounded shape itself; the leading bar is that shape cut
  // to the bar's strip.
  painter.setClipRect(frame, Qt::IntersectClip);
  const double radius = CraftCalendarBlockStyle::kCornerRadius;
  const QBrush fill(colourOf(style.fill));
  craftPaintRoundedInBands(
      painter, frame, radius, frame,
      [&](const QRectF& shape, const OutlineCut& cut) {
        painter.fillPath(plan.shape(shape, radius, cut), fill);
      },
      [&](const QRectF& rows) { craftFillRectInBands(painter, rows, fill); });
  if (style.dotPattern) {
    paintCraftDotPattern(painter, frame,
                         dotCell(QtTheme::toQColor(resolveColor(theme::purple40, appearance)), ratio));
  }
  if (style.hasLeadingBar) {
    // The tile's left edge with its corners: a narrow rounded shape of the
    // same corners, cut to the bar's strip.
    const double barWidth = CraftCalendarBlockStyle::kLeadingBarWidth;
    const double edgeWidth = std::min(frame.width(), barWidth + 4 * radius);
    const QRectF strip(frame.left(), frame.top(), barWidth, frame.height());
    const QBrush bar(colourOf(style.leadingBar));
    painter.setClipRect(strip, Qt::IntersectClip);
    craftPaintRoundedInBands(
        painter, frame, radius, strip.intersected(frame),
        [&](const QRectF& shape, const OutlineCut& cut) {
          // Only the strip is painted: the shape's right corners, clear of
          // it, are cut away (what lies right of the strip never changes
          // the pixels in it).
          OutlineCut left = cut;
          left.right = shape.left() + std::max(barWidth + 2, kContinuousCornerReach * radius);
          painter.fillPath(
              plan.shape(QRectF(shape.left(), shape.top(), edgeWidth, shape.height()), radius, left), bar);
        },
        [&](const QRectF& rows) {
          craftFillRectInBands(painter, QRectF(rows.left(), rows.top(), edgeWidth, rows.height()), bar);
        });
    painter.setClipRect(frame, Qt::ReplaceClip);
  }

  // The content row.
  auto icon = [&](IconGlyph glyph, const QRectF& rect, const QColor& tint) {
    const QPixmap& picture = theme_.qt().icon(glyph, tint, static_cast<int>(rect.width()), ratio);
    if (!picture.isNull()) painter.drawPixmap(rect, picture, QRectF(picture.rect()));
  };
  if (plan.badge) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOf(style.badgeDisc));
    painter.drawEllipse(*plan.badge);
    painter.setFont(plan.labelFont);
    painter.setPen(colourOf(style.badgeNumber));
    paintCraftCentredTileLine(painter, plan.badgeLine, *plan.badge, Qt::AlignCenter);
  }
  if (plan.stateIcon && style.stateIcon) icon(*style.stateIcon, *plan.stateIcon, contentColour);
  for (std::size_t i = 0; i < plan.titleIcons.size() && i < content.title.icons.size(); ++i) {
    icon(content.title.icons[i], plan.titleIcons[i], contentColour);
  }
  painter.setPen(contentColour);
  painter.setFont(plan.titleFont);
  for (const CraftTileLine& line : plan.titleLines) paintCraftTileLine(painter, line);
  painter.setFont(plan.labelFont);
  if (plan.statusLine) paintCraftTileLine(painter, *plan.statusLine);
  if (plan.planLine) {
    painter.setPen(QtTheme::toQColor(resolveColor(theme::mutedInk, appearance)));
    paintCraftTileLine(painter, *plan.planLine);
  }

  // The outline inside the edge, over the clipped tile.
  if (style.outlineWidth > 0) {
    const double w = style.outlineWidth;
    QPen pen(ink, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (style.dashed)
      pen.setDashPattern({CraftCalendarBlockStyle::kDash / w, CraftCalendarBlockStyle::kDashGap / w});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double inner = std::max(radius - w / 2, 0.0);
    auto stroke = [&](const QRectF& shape, const OutlineCut& cut) {
      painter.drawPath(plan.shape(shape.adjusted(w / 2, w / 2, -w / 2, -w / 2), inner, cut));
    };
    if (style.dashed) {
      // The dashes follow the whole outline: made once and filled a few
      // dashes at a time.
      craftStrokeDashedInGroups(painter, plan.shape(frame.adjusted(w / 2, w / 2, -w / 2, -w / 2), inner), pen,
                                plan.dashedOutline());
    } else {
      // Along the straight sides the outline is a strip of its width.
      const QBrush inkBrush(ink);
      craftPaintRoundedInBands(painter, frame, radius, frame, stroke, [&](const QRectF& rows) {
        craftFillRectInBands(painter, QRectF(rows.left(), rows.top(), w, rows.height()), inkBrush, 2);
        craftFillRectInBands(painter, QRectF(rows.right() - w, rows.top(), w, rows.height()), inkBrush, 2);
      });
    }
  }
  if (block.state == CraftCanvasBlockState::unavailable) {
    QColor strike = ink;
    strike.setAlphaF(strike.alphaF() * 0.7f);
    painter.fillRect(QRectF(frame.left(), frame.center().y() - 0.5, frame.width(), 1), strike);
  }
  painter.restore();
}

}  // namespace orlune
