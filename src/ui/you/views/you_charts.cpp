#include "ui/you/views/you_charts.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/theme/typography.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/you_chart_geometry.h"
#include "ui/you/you_page_texts.h"

namespace orlune {

namespace {

using M = YouChartMetrics;
constexpr double kChartRowGap = 8;

void makeChartElement(QWidget* widget, const std::string& label) {
  installYouAccessibility();
  widget->setProperty("youAccessibleRole", static_cast<int>(QAccessible::Chart));
  widget->setAccessibleName(QString::fromStdString(label));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  widget->setSizePolicy(policy);
}

QColor tertiary(LiveTheme& theme) {
  return theme.color(textRoleColor(TextRole::tertiary, theme.desktop().increasedContrast));
}

QPainterPath polylinePath(const YouPolyline& line, double dx, double dy) {
  QPainterPath path;
  if (line.empty()) return path;
  path.moveTo(line[0].x + dx, line[0].y + dy);
  for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(line[i].x + dx, line[i].y + dy);
  return path;
}

// The earlier label at the left and the later one at the right of a row.
void drawPeriodRow(QPainter& painter, LiveTheme& theme, const std::string& earlier, const std::string& later,
                   double top, double width) {
  const ThemeFont& font = theme.font(typography::label);
  painter.setFont(font.font);
  painter.setPen(tertiary(theme));
  const double baseline = top + font.lineSpacing / 2 + font.ascent;
  const QString left = QString::fromStdString(earlier);
  const QString right = QString::fromStdString(later);
  const QFontMetricsF metrics(font.font);
  painter.drawText(QPointF(0, baseline), left);
  const double rightX =
      std::max(metrics.horizontalAdvance(left) + 8, width - metrics.horizontalAdvance(right));
  painter.drawText(QPointF(rightX, baseline), right);
}

int labelRowHeight(LiveTheme& theme) {
  return static_cast<int>(std::ceil(theme.font(typography::label).lineStep()));
}

}  // namespace

YouTrendChart::YouTrendChart(LiveTheme& theme, YouProfileTrendCopy trend, QWidget* parent)
    : QWidget(parent), theme_(theme), trend_(std::move(trend)) {
  makeChartElement(this, trend_.accessibilityLabel);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

int YouTrendChart::heightForWidth(int) const {
  return static_cast<int>(M::plotHeight + kChartRowGap) + labelRowHeight(theme_);
}

QSize YouTrendChart::sizeHint() const { return {320, heightForWidth(320)}; }

void YouTrendChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = theme_.color(ColorRef{ThemeColor::selectionFill, 1.0});
  const YouTrendGeometry geometry = youTrendGeometry(trend_, width(), M::plotHeight);
  QPen pen(fill, M::lineWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const auto& line : geometry.lines) {
    if (line.size() > 1) painter.drawPath(polylinePath(line, 0, 0));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  const double r = M::trendDotDiameter / 2;
  for (const auto& dot : geometry.dots) painter.drawEllipse(QPointF(dot.x, dot.y), r, r);
  drawPeriodRow(painter, theme_, trend_.earlierPeriodLabel, trend_.laterPeriodLabel,
                M::plotHeight + kChartRowGap, width());
}

YouWeekStripChart::YouWeekStripChart(LiveTheme& theme, YouProfileWeekStripCopy strip, QWidget* parent)
    : QWidget(parent), theme_(theme), strip_(std::move(strip)) {
  makeChartElement(this, strip_.accessibilityLabel);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

int YouWeekStripChart::heightForWidth(int) const {
  return static_cast<int>(M::plotHeight + M::stripColumnGap) + labelRowHeight(theme_);
}

QSize YouWeekStripChart::sizeHint() const { return {320, heightForWidth(320)}; }

void YouWeekStripChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ThemeFont& font = theme_.font(typography::label);
  const QFontMetricsF metrics(font.font);
  const QString start = QString::fromStdString(strip_.startLabel);
  const QString end = QString::fromStdString(strip_.endLabel);
  const double axisWidth =
      std::ceil(std::max(metrics.horizontalAdvance(start), metrics.horizontalAdvance(end)));
  painter.setFont(font.font);
  painter.setPen(tertiary(theme_));
  // The time axis: its labels at the top and bottom edges of the cells.
  painter.drawText(QPointF(axisWidth - metrics.horizontalAdvance(start), font.lineSpacing / 2 + font.ascent),
                   start);
  painter.drawText(QPointF(axisWidth - metrics.horizontalAdvance(end),
                           M::plotHeight - (font.naturalLineHeight - font.ascent)),
                   end);
  const std::size_t n = strip_.columns.size();
  if (n == 0) return;
  const double left = axisWidth + M::stripAxisGap;
  const double columnWidth = std::max(
      0.0, (width() - left - M::stripColumnGap * static_cast<double>(n - 1)) / static_cast<double>(n));
  const double scale = youWeekStripScale(strip_);
  const QColor fill = theme_.color(ColorRef{ThemeColor::selectionFill, 1.0});
  const QColor hairline = theme_.color(ColorRef{ThemeColor::hairline, 1.0});
  for (std::size_t c = 0; c < n; ++c) {
    const auto& column = strip_.columns[c];
    const double x = left + static_cast<double>(c) * (columnWidth + M::stripColumnGap);
    painter.setPen(Qt::NoPen);
    for (const auto& cell : youWeekStripCells(column.values, scale, columnWidth, M::plotHeight)) {
      QColor colour = hairline;
      if (cell.selectionOpacity) {
        colour = fill;
        colour.setAlphaF(static_cast<float>(fill.alphaF() * *cell.selectionOpacity));
      }
      painter.setBrush(colour);
      painter.drawRoundedRect(QRectF(x + cell.rect.x, cell.rect.y, cell.rect.width, cell.rect.height),
                              cell.cornerRadius, cell.cornerRadius);
    }
    const QString label = QString::fromStdString(column.label);
    painter.setPen(tertiary(theme_));
    painter.drawText(QPointF(x + (columnWidth - metrics.horizontalAdvance(label)) / 2,
                             M::plotHeight + M::stripColumnGap + font.lineSpacing / 2 + font.ascent),
                     label);
  }
}

YouPlanVsRecordChart::YouPlanVsRecordChart(LiveTheme& theme, const Localizer& localizer,
                                           YouProfilePlanVsRecordCopy chart, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      chart_(std::move(chart)),
      plannedLabel_(QString::fromStdString(localizer.text(you_texts::chartPlanned))),
      recordedLabel_(QString::fromStdString(localizer.text(you_texts::chartRecorded))) {
  makeChartElement(this, chart_.accessibilityLabel);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

int YouPlanVsRecordChart::heightForWidth(int) const {
  return 2 * labelRowHeight(theme_) + static_cast<int>(M::plotHeight + 2 * kChartRowGap);
}

QSize YouPlanVsRecordChart::sizeHint() const { return {320, heightForWidth(320)}; }

void YouPlanVsRecordChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen planned(theme_.color(ColorRef{ThemeColor::mutedInk, 1.0}), M::lineWidth, Qt::CustomDashLine,
               Qt::FlatCap, Qt::MiterJoin);
  planned.setMiterLimit(10);
  planned.setDashPattern({4.0 / M::lineWidth, 3.0 / M::lineWidth});  // in pen widths
  planned.setDashOffset(0);
  QPen recorded(theme_.color(ColorRef{ThemeColor::selectionFill, 1.0}), M::lineWidth, Qt::SolidLine,
                Qt::FlatCap, Qt::MiterJoin);
  recorded.setMiterLimit(10);

  // The key: a 14-wide swatch of each line and its label, 8 apart.
  const ThemeFont& font = theme_.font(typography::label);
  const QFontMetricsF metrics(font.font);
  const double keyRow = labelRowHeight(theme_);
  const double baseline = font.lineSpacing / 2 + font.ascent;
  painter.setFont(font.font);
  double x = 0;
  const std::pair<const QPen*, QString> items[] = {{&planned, plannedLabel_}, {&recorded, recordedLabel_}};
  for (const auto& [pen, label] : items) {
    painter.setPen(*pen);
    painter.drawLine(QPointF(x, keyRow / 2), QPointF(x + 14, keyRow / 2));
    painter.setPen(tertiary(theme_));
    painter.drawText(QPointF(x + 18, baseline), label);
    x += 18 + metrics.horizontalAdvance(label) + 8;
  }

  const double plotTop = keyRow + kChartRowGap;
  const YouPlanVsRecordGeometry geometry = youPlanVsRecordGeometry(chart_, width(), M::plotHeight);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(planned);
  for (const auto& line : geometry.planned) painter.drawPath(polylinePath(line, 0, plotTop));
  painter.setPen(recorded);
  for (const auto& line : geometry.recorded) painter.drawPath(polylinePath(line, 0, plotTop));
  drawPeriodRow(painter, theme_, chart_.earlierPeriodLabel, chart_.laterPeriodLabel,
                plotTop + M::plotHeight + kChartRowGap, width());
}

}  // namespace orlune
