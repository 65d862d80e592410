#include "ui/plan/views/craft_canvas_block_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "ui/components/calendar_tint.h"
#include "ui/components/views/qt_paths.h"
#include "ui/plan/craft_block_title.h"
#include "ui/plan/craft_canvas_block_tile.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

QString craftTileQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Lays the title out in plain text over the width, the first line after
// `indent`, keeping the lines that fit the height; the last kept line is
// cut with an ellipsis when text remains. Returns the height used.
double craftDrawWrapped(QPainter& painter, const QString& text, const ThemeFont& font, const QRectF& box,
                        double indent) {
  if (text.isEmpty() || box.width() <= 0) return 0;
  QTextLayout layout(text, font.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  struct Line {
    int start;
    int length;
    double x;
    double width;
  };
  std::vector<Line> lines;
  double y = 0;
  bool more = false;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    const bool first = lines.empty();
    const double width = std::max(first ? box.width() - indent : box.width(), 1.0);
    line.setLineWidth(width);
    if (!first && y + font.naturalLineHeight > box.height()) {
      more = true;
      break;
    }
    lines.push_back({line.textStart(), line.textLength(), first ? indent : 0.0, width});
    y += font.lineStep();
  }
  layout.endLayout();
  const QFontMetricsF metrics(font.font);
  painter.setFont(font.font);
  double baseline = box.top() + font.ascent;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    QString piece = text.mid(line.start, more && i + 1 == lines.size() ? -1 : line.length).trimmed();
    if (metrics.horizontalAdvance(piece) > line.width)
      piece = metrics.elidedText(piece.simplified(), Qt::ElideRight, line.width);
    painter.drawText(QPointF(box.left() + line.x, baseline), piece);
    baseline += font.lineStep();
  }
  return lines.empty() ? 0 : y - font.lineSpacing;
}

void craftDrawOneLine(QPainter& painter, const std::string& text, const ThemeFont& font, double x, double y,
                      double width) {
  const QFontMetricsF metrics(font.font);
  painter.setFont(font.font);
  painter.drawText(QPointF(x, y + font.ascent),
                   metrics.elidedText(craftTileQString(text), Qt::ElideRight, std::max(width, 1.0)));
}

}  // namespace

CraftCanvasBlockPainter::CraftCanvasBlockPainter(LiveTheme& theme, const Localizer& localizer)
    : theme_(theme), localizer_(localizer) {}

void CraftCanvasBlockPainter::paint(QPainter& painter, const QRectF& frame,
                                    const CraftCanvasBlockModel& block, bool condensed, bool markerOnly,
                                    ColorAppearance appearance) const {
  if (frame.width() <= 0 || frame.height() <= 0) return;
  using Style = CraftCanvasBlockTileStyle;
  const Style style = Style::of(block.state, block.kind);
  const CraftCanvasBlockTileContent content =
      CraftCanvasBlockTileContent::of(block, condensed, markerOnly, localizer_);
  const std::optional<std::string_view> hex =
      block.calendarColorHex ? std::optional<std::string_view>(*block.calendarColorHex) : std::nullopt;
  const calendar_tint::RGB calendar = calendar_tint::calendarColor(hex);
  auto colourOf = [&](const CraftTileColor& colour) {
    return QtTheme::toQColor(colour.resolve(appearance, calendar));
  };
  const QColor ink = colourOf(style.ink);
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const double radius = Style::kCornerRadius;
  const QPainterPath shape = continuousRoundedRectPath(frame, radius);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(shape, colourOf(style.fill));

  // The content row, clipped to the tile's rectangle.
  if (content.body != CraftCanvasBlockTileContent::Body::none) {
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    const ThemeFont& titleFont = theme_.font(typography::captionStrong);
    const ThemeFont& smallFont = theme_.font(typography::label);
    const QRectF row = frame.adjusted(content.padding.left, content.padding.top, -content.padding.right,
                                      -content.padding.bottom);
    double x = row.left();
    auto icon = [&](IconGlyph glyph, const QRectF& rect, bool turned) {
      const QPixmap& picture = theme_.qt().icon(glyph, ink, static_cast<int>(rect.width()), ratio);
      if (picture.isNull()) return;
      if (!turned) {
        painter.drawPixmap(rect, picture, QRectF(picture.rect()));
        return;
      }
      painter.save();
      painter.translate(rect.center());
      painter.rotate(180);
      painter.drawPixmap(QRectF(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height()), picture,
                         QRectF(picture.rect()));
      painter.restore();
    };
    const double iconSide = CraftBlockTitleLine::kIconSide;
    if (content.showsSymbol && style.symbol) {
      const double top = row.top() + std::max((smallFont.naturalLineHeight - iconSide) / 2, 0.0);
      icon(*style.symbol, QRectF(x, top, iconSide, iconSide), style.symbolTurned);
      x += iconSide + CraftCanvasBlockTileContent::kSpacing;
    }
    const double width = std::max(row.right() - x, 0.0);
    double iconsWidth = 0;
    const double titleIconTop = row.top() + std::max((titleFont.naturalLineHeight - iconSide) / 2, 0.0);
    for (IconGlyph glyph : content.title.icons) {
      if (iconsWidth + iconSide > width) break;
      icon(glyph, QRectF(x + iconsWidth, titleIconTop, iconSide, iconSide), false);
      iconsWidth += iconSide + 3;
    }
    painter.setPen(ink);
    const bool keepsStatus =
        content.keepsStatus(frame.height(), titleFont.naturalLineHeight, smallFont.naturalLineHeight);
    double reserved = 0;
    if (keepsStatus) reserved += smallFont.naturalLineHeight + CraftCanvasBlockTileContent::kLineSpacing;
    if (content.planLine) reserved += smallFont.naturalLineHeight + CraftCanvasBlockTileContent::kLineSpacing;
    const double titleHeight = std::max(row.height() - reserved, titleFont.naturalLineHeight);
    double y = row.top() + craftDrawWrapped(painter, craftTileQString(content.title.title), titleFont,
                                            QRectF(x, row.top(), width, titleHeight), iconsWidth);
    if (y == row.top() && iconsWidth > 0) y += titleFont.naturalLineHeight;
    if (keepsStatus) {
      y += CraftCanvasBlockTileContent::kLineSpacing;
      craftDrawOneLine(painter, content.status, smallFont, x, y, width);
      y += smallFont.naturalLineHeight;
    }
    if (content.planLine) {
      y += CraftCanvasBlockTileContent::kLineSpacing;
      painter.setPen(QtTheme::toQColor(resolveColor(theme::mutedInk, appearance)));
      craftDrawOneLine(painter, *content.planLine, smallFont, x, y, width);
    }
    painter.restore();
  }

  // The outline on the inside edge.
  if (style.outlineWidth > 0) {
    const double w = style.outlineWidth;
    QPen pen(ink, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (style.dashed) pen.setDashPattern({Style::kDash / w, Style::kDashGap / w});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(frame.adjusted(w / 2, w / 2, -w / 2, -w / 2),
                                               std::max(radius - w / 2, 0.0)));
  }
  if (style.hasInnerRing) {
    const double inset = Style::kInnerRingInset;
    const QRectF ring = frame.adjusted(inset, inset, -inset, -inset);
    if (ring.width() > 0 && ring.height() > 0) {
      QColor faint = ink;
      faint.setAlphaF(faint.alphaF() * static_cast<float>(Style::kInnerRingOpacity));
      const double w = Style::kInnerRingWidth;
      painter.setPen(QPen(faint, w));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(continuousRoundedRectPath(ring.adjusted(w / 2, w / 2, -w / 2, -w / 2),
                                                 Style::kInnerRingRadius - w / 2));
    }
  }
  if (style.hasLeadingBar) {
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillRect(QRectF(frame.left(), frame.top(), Style::kLeadingBarWidth, frame.height()),
                     QtTheme::toQColor(CraftTileColor{CraftTileColor::Source::calendarColor, {}}.resolve(
                         appearance, calendar)));
    painter.restore();
  }
  if (style.hasHoldStripes) {
    const double height = frame.height() - 2 * Style::kStripeInsetY;
    if (height > 0) {
      const double top = frame.top() + Style::kStripeInsetY;
      const double left = frame.left() + Style::kStripeInsetX;
      painter.setPen(Qt::NoPen);
      painter.setBrush(ink);
      painter.drawRoundedRect(QRectF(left, top, Style::kStripeWidth, height), Style::kStripeWidth / 2,
                              Style::kStripeWidth / 2);
      QColor thin = ink;
      thin.setAlphaF(thin.alphaF() * static_cast<float>(Style::kThinStripeOpacity));
      painter.setBrush(thin);
      painter.drawRoundedRect(
          QRectF(left + Style::kStripeWidth + Style::kStripeGap, top, Style::kThinStripeWidth, height),
          Style::kThinStripeWidth / 2, Style::kThinStripeWidth / 2);
    }
  }
  painter.restore();
}

}  // namespace orlune
