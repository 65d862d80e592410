#include "ui/work/views/stream_participation_calendar_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr double kCellWidth = 18;
constexpr double kCellHeight = 16;
constexpr double kRowGap = 2;
constexpr double kLabelGap = 2;
constexpr double kRunRadius = 5;

double scaleOf(LiveTheme& theme) { return std::clamp(theme.textScale(), 0.5, 4.0); }

QPainterPath runShape(const QRectF& cell, bool roundLeft, bool roundRight) {
  QPainterPath path;
  const double r = std::min({kRunRadius, cell.width() / 2, cell.height() / 2});
  const double left = cell.left();
  const double right = cell.right();
  const double top = cell.top();
  const double bottom = cell.bottom();
  const double rl = roundLeft ? r : 0;
  const double rr = roundRight ? r : 0;
  path.moveTo(left + rl, top);
  path.lineTo(right - rr, top);
  if (rr > 0) path.quadTo(right, top, right, top + rr);
  path.lineTo(right, bottom - rr);
  if (rr > 0) path.quadTo(right, bottom, right - rr, bottom);
  path.lineTo(left + rl, bottom);
  if (rl > 0) path.quadTo(left, bottom, left, bottom - rl);
  path.lineTo(left, top + rl);
  if (rl > 0) path.quadTo(left, top, left + rl, top);
  path.closeSubpath();
  return path;
}

}  // namespace

StreamParticipationCalendarPainter::StreamParticipationCalendarPainter(
    const std::vector<std::string>& days, const std::vector<std::string>& periodDays, bool stopped)
    : totalMonths_(recurringMonthCount(days)),
      accessibilityLabel_(recurringCalendarAccessibilityLabel(days, periodDays, stopped)) {
  const std::set<std::string> period(periodDays.begin(), periodDays.end());
  months_ = recurringCalendarMonths(days, period, std::min(totalMonths_, kRecurringMostMonths));
}

RecurringCalendarFit StreamParticipationCalendarPainter::fit(LiveTheme& theme, double width) const {
  const double s = scaleOf(theme);
  const QFontMetricsF marker(theme.font(typography::label).font);
  return recurringCalendarFit(
      width, totalMonths_, static_cast<int>(months_.size()), 7 * kCellWidth * s, [&](int count) {
        return marker.horizontalAdvance(QString::fromStdString(recurringHiddenMonthsText(count)));
      });
}

double StreamParticipationCalendarPainter::monthHeight(LiveTheme& theme,
                                                       const HistoryRecurringCalendarMonth& month) const {
  const double s = scaleOf(theme);
  const auto weeks = static_cast<double>(month.weeks.size());
  return theme.font(typography::captionStrong).lineStep() + kLabelGap + kCellHeight * s * weeks +
         kRowGap * std::max(weeks - 1, 0.0);
}

QSizeF StreamParticipationCalendarPainter::size(LiveTheme& theme, double width) const {
  const RecurringCalendarFit shown = fit(theme, width);
  if (shown.visibleMonths == 0) return {};
  double height = shown.hiddenMonths > 0 ? theme.font(typography::label).lineStep() : 0;
  const auto built = static_cast<int>(months_.size());
  for (int i = built - shown.visibleMonths; i < built; ++i) {
    height = std::max(height, monthHeight(theme, months_[static_cast<std::size_t>(i)]));
  }
  return {shown.width, height};
}

void StreamParticipationCalendarPainter::paint(QPainter& painter, LiveTheme& theme, QPointF origin,
                                               double width, RunFills fills) const {
  const RecurringCalendarFit shown = fit(theme, width);
  if (shown.visibleMonths == 0) return;
  const double s = scaleOf(theme);
  painter.save();
  painter.setClipRect(QRectF(origin, QSizeF(std::max(width, shown.width), 1e6))
                          .intersected(QRectF(origin, QSizeF(width, 1e6))));
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor muted = theme.color(theme::mutedInk);
  const QColor ink = theme.color(theme::foreground);
  const QColor inPeriod = theme.color(theme::selectionFill32);
  const QColor outPeriod = theme.color(theme::selectionFill11);
  const ThemeFont& monthFont = theme.font(typography::captionStrong);
  const ThemeFont& dayFont = theme.font(typography::label);
  const ThemeFont& dayBold = theme.font(typography::labelStrong);
  double x = origin.x();
  if (shown.hiddenMonths > 0) {
    const QString marker = QString::fromStdString(recurringHiddenMonthsText(shown.hiddenMonths));
    painter.setFont(dayFont.font);
    painter.setPen(muted);
    painter.drawText(QPointF(x, origin.y() + dayFont.lineSpacing / 2 + dayFont.ascent), marker);
    x += QFontMetricsF(dayFont.font).horizontalAdvance(marker) + kRecurringMonthGap;
  }
  // A day number is laid out once per font and painted wherever it comes
  // again: a history of years shows a dozen months of some thirty numbers.
  std::map<std::pair<bool, std::string>, QStaticText> dayTexts;
  const auto dayText = [&](bool bold, const std::string& label) -> const QStaticText& {
    auto [at, made] = dayTexts.try_emplace({bold, label}, QString::fromStdString(label));
    if (made) {
      at->second.setTextFormat(Qt::PlainText);
      at->second.prepare(painter.transform(), (bold ? dayBold : dayFont).font);
    }
    return at->second;
  };
  const auto built = static_cast<int>(months_.size());
  const double cellW = kCellWidth * s;
  const double cellH = kCellHeight * s;
  // A run's cell takes one of four shapes in one of two fills, and the
  // cells lie whole cells apart: each shape is filled once, into a small
  // picture at the fraction of a pixel its cell lies off the pixel grid,
  // and copied onto every cell at that fraction on whole pixels. That
  // leaves the pixels its own fill would, for some hundred fills fewer.
  // (On a painter that maps its coordinates to pixels one to one.)
  const QTransform& toDevice = painter.transform();
  const bool copiesShapes = fills == RunFills::copied && toDevice.type() <= QTransform::TxTranslate &&
                            painter.device() != nullptr && painter.device()->devicePixelRatio() == 1;
  struct ShapeKey {
    bool left;
    bool right;
    bool inPeriod;
    double fractionX;
    double fractionY;
    auto operator<=>(const ShapeKey&) const = default;
  };
  std::map<ShapeKey, QImage> shapes;
  const auto fillRun = [&](const QRectF& cell, bool left, bool right, bool inPeriodDay) {
    const QColor& fill = inPeriodDay ? inPeriod : outPeriod;
    if (!copiesShapes) {
      painter.fillPath(runShape(cell, left, right), fill);
      return;
    }
    const QPointF at = toDevice.map(cell.topLeft());
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    const ShapeKey key{left, right, inPeriodDay, at.x() - whole.x(), at.y() - whole.y()};
    auto [shape, made] = shapes.try_emplace(key);
    if (made) {
      shape->second = QImage(static_cast<int>(std::ceil(key.fractionX + cell.width())) + 1,
                             static_cast<int>(std::ceil(key.fractionY + cell.height())) + 1,
                             QImage::Format_ARGB32_Premultiplied);
      shape->second.fill(Qt::transparent);
      QPainter picture(&shape->second);
      picture.setRenderHint(QPainter::Antialiasing);
      picture.fillPath(runShape(QRectF(QPointF(key.fractionX, key.fractionY), cell.size()), left, right),
                       fill);
    }
    painter.drawImage(whole - QPointF(toDevice.dx(), toDevice.dy()), shape->second);
  };
  for (int m = built - shown.visibleMonths; m < built; ++m) {
    const HistoryRecurringCalendarMonth& month = months_[static_cast<std::size_t>(m)];
    painter.setFont(monthFont.font);
    painter.setPen(muted);
    painter.drawText(QPointF(x, origin.y() + monthFont.lineSpacing / 2 + monthFont.ascent),
                     QString::fromStdString(month.label));
    const double gridTop = origin.y() + monthFont.lineStep() + kLabelGap;
    for (std::size_t r = 0; r < month.weeks.size(); ++r) {
      for (std::size_t c = 0; c < 7; ++c) {
        const auto& day = month.weeks[r].days[c];
        if (!day) continue;
        const QRectF cell(x + cellW * static_cast<double>(c),
                          gridTop + (cellH + kRowGap) * static_cast<double>(r), cellW, cellH);
        if (day->run) {
          using Run = HistoryRecurringRunPosition;
          const bool left = *day->run == Run::single || *day->run == Run::start;
          const bool right = *day->run == Run::single || *day->run == Run::end;
          fillRun(cell, left, right, day->inPeriod);
        }
        const bool bold = day->run && day->inPeriod;
        painter.setFont((bold ? dayBold : dayFont).font);
        painter.setPen(day->run ? ink : muted);
        const QStaticText& text = dayText(bold, day->label);
        const QSizeF size = text.size();
        painter.drawStaticText(
            QPointF(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2), text);
      }
    }
    x += 7 * cellW + kRecurringMonthGap;
  }
  painter.restore();
}

}  // namespace orlune
