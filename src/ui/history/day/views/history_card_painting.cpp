#include "ui/history/day/views/history_card_painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "base/localization.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/qt_paths.h"
#include "ui/history/chronology/history_card_texts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace geometry = history_card_geometry;

constexpr double kFocusedIconFrame = 22;
constexpr double kFocusedIconSide = 16;
constexpr double kFocusedLabelSpacing = 7;
constexpr double kFocusedPartSpacing = 4;
constexpr double kFocusedWrappedLineSpacing = 9;
constexpr double kFocusedHeaderStackSpacing = 4;

using FocusedItem = HistoryFocusedTimeItem;

}  // namespace

HistoryLaidText layHistoryText(const QString& text, const ThemeFont& font, double width,
                               const QList<QTextLayout::FormatRange>& formats) {
  HistoryLaidText laid;
  laid.layout = std::make_unique<QTextLayout>(text, font.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  laid.layout->setTextOption(option);
  laid.layout->setFormats(formats);
  laid.layout->beginLayout();
  int lines = 0;
  while (true) {
    QTextLine line = laid.layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1.0, width));
    line.setPosition(QPointF(0, lines * font.lineStep() + font.lineSpacing / 2));
    ++lines;
  }
  laid.layout->endLayout();
  laid.height = lines * font.lineStep();
  return laid;
}

QPainterPath historyCardOutline(const QRectF& rect, const geometry::Corners& corners, double radiusAdjust) {
  const double radius = geometry::kCornerRadius + radiusAdjust;
  const SquareCorners square{corners.topRight == 0, corners.bottomRight == 0, corners.bottomLeft == 0,
                             corners.topLeft == 0, std::max(0.0, radius)};
  return squaredContinuousRoundedRectPath(rect, radius, square);
}

HistoryFocusedTimeLine layHistoryFocusedTimeLine(LiveTheme& theme, const HistoryFocusedTimeEvidence& evidence,
                                                 double width) {
  HistoryFocusedTimeLine line;
  line.apps = evidence.apps;
  line.websites = evidence.websites;
  const ThemeFont& strong = theme.font(typography::captionStrong);
  const ThemeFont& caption = theme.font(typography::caption);
  const QFontMetricsF strongMetrics(strong.font);
  const QFontMetricsF captionMetrics(caption.font);
  const double textLine = std::max(strong.lineStep(), caption.lineStep());

  const std::vector<HistoryFocusedTimePart> parts = evidence.parts();
  const HistoryFocusedTimePart::Leading leading = HistoryFocusedTimePart::leadingWords(parts);
  auto partItem = [&](const HistoryFocusedTimePart& part) {
    FocusedItem item;
    switch (part.kind) {
      case HistoryFocusedTimePart::Kind::words:
        item.kind = FocusedItem::Kind::words;
        item.text = QString::fromStdString(part.text);
        item.width = captionMetrics.horizontalAdvance(item.text);
        break;
      case HistoryFocusedTimePart::Kind::apps:
        item.kind = FocusedItem::Kind::apps;
        item.width = kFocusedIconFrame * static_cast<double>(evidence.apps.size());
        break;
      case HistoryFocusedTimePart::Kind::websites:
        item.kind = FocusedItem::Kind::websites;
        item.width = kFocusedIconFrame * static_cast<double>(evidence.websites.size());
        break;
    }
    return item;
  };
  const QString label = QString::fromStdString(historyFocusedTimeCaption());
  const QString duration = QString::fromStdString(evidence.durationLabel);
  FocusedItem labelItem{FocusedItem::Kind::label, label, 0, 0, 0, strongMetrics.horizontalAdvance(label)};

  // One line: the label, the duration with the leading words, the rest.
  {
    std::vector<FocusedItem> items{labelItem};
    QString lead = duration;
    if (leading.words) lead += QLatin1Char(' ') + QString::fromStdString(*leading.words);
    items.push_back({FocusedItem::Kind::words, lead, labelItem.width + kFocusedLabelSpacing, 0, 0,
                     captionMetrics.horizontalAdvance(lead)});
    double x = items.back().x + items.back().width;
    bool icons = false;
    for (const HistoryFocusedTimePart& part : leading.rest) {
      FocusedItem item = partItem(part);
      icons = icons || item.kind != FocusedItem::Kind::words;
      item.x = x + kFocusedPartSpacing;
      x = item.x + item.width;
      items.push_back(item);
    }
    if (x <= width) {
      const double height = icons ? std::max(textLine, kFocusedIconFrame) : textLine;
      for (FocusedItem& item : items) item.lineHeight = height;
      line.items = std::move(items);
      line.height = height;
      return line;
    }
  }

  // Several lines.
  line.wrapped = true;
  double top = 0;
  const FocusedItem durationItem{
      FocusedItem::Kind::words, duration, 0, 0, textLine, captionMetrics.horizontalAdvance(duration)};
  if (labelItem.width + kFocusedLabelSpacing + durationItem.width <= width) {
    labelItem.lineHeight = textLine;
    line.items.push_back(labelItem);
    FocusedItem d = durationItem;
    d.x = labelItem.width + kFocusedLabelSpacing;
    line.items.push_back(d);
    top = textLine;
  } else {
    labelItem.lineHeight = textLine;
    line.items.push_back(labelItem);
    FocusedItem d = durationItem;
    d.lineTop = textLine + kFocusedHeaderStackSpacing;
    line.items.push_back(d);
    top = d.lineTop + textLine;
  }
  std::size_t lastIcon = parts.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].kind != HistoryFocusedTimePart::Kind::words) lastIcon = i;
  }
  auto addRow = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    bool icons = false;
    std::vector<FocusedItem> row;
    double x = 0;
    for (std::size_t i = from; i < to; ++i) {
      FocusedItem item = partItem(parts[i]);
      icons = icons || item.kind != FocusedItem::Kind::words;
      item.x = row.empty() ? 0 : x + kFocusedPartSpacing;
      x = item.x + item.width;
      row.push_back(item);
    }
    const double height = icons ? std::max(textLine, kFocusedIconFrame) : textLine;
    top += kFocusedWrappedLineSpacing;
    for (FocusedItem& item : row) {
      item.lineTop = top;
      item.lineHeight = height;
      line.items.push_back(item);
    }
    top += height;
  };
  if (lastIcon < parts.size()) {
    addRow(0, lastIcon + 1);
    addRow(lastIcon + 1, parts.size());
  } else {
    addRow(0, parts.size());
  }
  line.height = top;
  return line;
}

void paintHistoryContributionIcon(QPainter& painter, LiveTheme& theme, const QRectF& square,
                                  const HistoryContribution& contribution, ItemIconSource* icons) {
  QPixmap picture;
  if (icons != nullptr) {
    picture = contribution.kind == HistoryContribution::Kind::app ? icons->applicationIcon(contribution.key)
                                                                  : icons->siteIcon(contribution.key);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPainterPath frame = continuousRoundedRectPath(square, 5);
  painter.setClipPath(frame);
  if (!picture.isNull() && contribution.kind == HistoryContribution::Kind::app) {
    painter.drawPixmap(square.adjusted(1, 1, -1, -1).toRect(), picture);
  } else {
    const QRectF inner(square.center() - QPointF(kFocusedIconSide / 2, kFocusedIconSide / 2),
                       QSizeF(kFocusedIconSide, kFocusedIconSide));
    const QPainterPath innerPath = continuousRoundedRectPath(inner, 4);
    if (!picture.isNull()) {
      painter.setClipPath(innerPath);
      painter.drawPixmap(inner.toRect(), picture);
    } else {
      painter.fillPath(innerPath, theme.color(theme::toolbarHeaderFill));
      const ThemeFont& font = theme.font(typography::label);
      painter.setFont(font.font);
      painter.setPen(theme.color(theme::mutedInk));
      painter.drawText(inner, Qt::AlignCenter,
                       QString::fromStdString(historyContributionInitial(contribution.name)));
    }
  }
  painter.setClipping(false);
  painter.setPen(QPen(theme.color(theme::glassCardFill), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(frame);
  painter.restore();
}

void paintHistoryFocusedTimeLine(QPainter& painter, LiveTheme& theme, const HistoryFocusedTimeLine& line,
                                 QPointF origin, ItemIconSource* icons) {
  const ThemeFont& strong = theme.font(typography::captionStrong);
  const ThemeFont& caption = theme.font(typography::caption);
  for (const FocusedItem& item : line.items) {
    const double top = origin.y() + item.lineTop;
    const double x = origin.x() + item.x;
    switch (item.kind) {
      case FocusedItem::Kind::label:
      case FocusedItem::Kind::words: {
        const ThemeFont& font = item.kind == FocusedItem::Kind::label ? strong : caption;
        painter.setFont(font.font);
        painter.setPen(
            theme.color(item.kind == FocusedItem::Kind::label ? theme::foreground : theme::mutedInk));
        const double baseline =
            top + (item.lineHeight - font.lineStep()) / 2 + font.lineSpacing / 2 + font.ascent;
        painter.drawText(QPointF(x, baseline), item.text);
        break;
      }
      case FocusedItem::Kind::apps:
      case FocusedItem::Kind::websites: {
        const auto& group = item.kind == FocusedItem::Kind::apps ? line.apps : line.websites;
        const double y = top + (item.lineHeight - kFocusedIconFrame) / 2;
        for (std::size_t i = 0; i < group.size(); ++i) {
          paintHistoryContributionIcon(
              painter, theme,
              QRectF(x + kFocusedIconFrame * static_cast<double>(i), y, kFocusedIconFrame, kFocusedIconFrame),
              group[i], icons);
        }
        break;
      }
    }
  }
}

std::vector<HistoryFocusedTimeHit> historyFocusedTimeIcons(const HistoryFocusedTimeLine& line) {
  std::vector<HistoryFocusedTimeHit> icons;
  for (const FocusedItem& item : line.items) {
    if (item.kind != FocusedItem::Kind::apps && item.kind != FocusedItem::Kind::websites) continue;
    const auto& group = item.kind == FocusedItem::Kind::apps ? line.apps : line.websites;
    const double y = item.lineTop + (item.lineHeight - kFocusedIconFrame) / 2;
    for (std::size_t i = 0; i < group.size(); ++i) {
      icons.push_back(
          HistoryFocusedTimeHit{group[i], QRectF(item.x + kFocusedIconFrame * static_cast<double>(i), y,
                                                 kFocusedIconFrame, kFocusedIconFrame)});
    }
  }
  return icons;
}

QString historyContributorAccessibleName(const HistoryContribution& contribution) {
  return QString::fromStdString(
      Localizer{}.format({"%@ contributor", "%@ contributor",
                          "History focused time: an app or site icon. Placeholder: its name"},
                         {contribution.name}));
}

void paintHistoryStem(QPainter& painter, LiveTheme& theme, const QRectF& frame,
                      const geometry::StemJunctions& junctions) {
  QPainterPath fill =
      toPainterPath(geometry::stemPath(geometry::StemPart::fill, junctions, frame.width(), frame.height()));
  QPainterPath outline = toPainterPath(
      geometry::stemPath(geometry::StemPart::outline, junctions, frame.width(), frame.height()));
  fill.translate(frame.topLeft());
  outline.translate(frame.topLeft());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(fill, theme.color(theme::glassCardFill));
  QPen pen(theme.color(theme::glassHairline), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.restore();
}

}  // namespace orlune
