#include "ui/worksummary/views/work_summary_day_figure_panel.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/worksummary/views/painted_block_setup.h"
#include "ui/worksummary/views/summary_card_surface.h"

namespace orlune {

namespace {

constexpr double kPanelPadding = 18;
constexpr double kPanelGap = 8;
constexpr double kFactGap = 2;
constexpr double kLeastUnitWidth = 48;

// Draws (when painting) wrapped text at the top of a box; returns its
// height.
double wrappedText(QPainter* painter, const QFont& font, const QColor& colour, const QRectF& box,
                   const QString& text) {
  const QRect bounds = QFontMetrics(font).boundingRect(
      QRect(0, 0, std::max(1, static_cast<int>(box.width())), 100000), Qt::TextWordWrap, text);
  if (painter != nullptr) {
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(QRectF(box.left(), box.top(), box.width(), bounds.height() + 1),
                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  }
  return bounds.height();
}

}  // namespace

WorkSummaryDayFigurePanel::WorkSummaryDayFigurePanel(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setUpPaintedBlock(*this, theme_);
}

void WorkSummaryDayFigurePanel::setInput(WorkSummaryDayFigureInput input) {
  if (input == input_) return;
  input_ = std::move(input);
  setAccessibleName(summaryText(input_.title + ", " + input_.value + " " + input_.unit));
  QStringList description;
  for (const std::string& fact : input_.facts) description << summaryText(fact);
  description << summaryText(input_.explainer);
  setAccessibleDescription(description.join(QStringLiteral(". ")));
  updateGeometry();
  update();
}

double WorkSummaryDayFigurePanel::layout(double width, QPainter* painter) const {
  const QColor primary = summaryPrimaryInk(theme_);
  const QColor secondary = summarySecondaryInk(theme_);
  const QFont titleFont = theme_.font(typography::label).font;
  const QFont valueFont =
      theme_
          .font(input_.style == WorkSummaryDayFigureInput::Style::count ? typography::displayEditorial
                                                                        : typography::display)
          .font;
  const QFont bodyFont = theme_.font(typography::body).font;
  const QFont captionFont = theme_.font(typography::caption).font;

  double y = kPanelPadding;
  const QFontMetricsF title(titleFont);
  if (painter != nullptr) {
    painter->setFont(titleFont);
    painter->setPen(secondary);
    painter->drawText(QPointF(0, y + title.ascent()), summaryText(input_.title));
  }
  y += std::ceil(title.height()) + kPanelGap;

  // The figure and its unit on one first baseline; the unit wraps beside
  // the figure.
  const QFontMetricsF value(valueFont);
  const QFontMetricsF unit(bodyFont);
  const double valueWidth = std::ceil(value.horizontalAdvance(summaryText(input_.value)));
  const double unitX = valueWidth + kPanelGap;
  const double unitWidth = std::max(kLeastUnitWidth, width - unitX);
  const double unitTop = y + value.ascent() - unit.ascent();
  if (painter != nullptr) {
    painter->setFont(valueFont);
    painter->setPen(primary);
    painter->drawText(QPointF(0, y + value.ascent()), summaryText(input_.value));
  }
  const double unitHeight = wrappedText(painter, bodyFont, secondary, QRectF(unitX, unitTop, unitWidth, 0),
                                        summaryText(input_.unit));
  y = std::max(y + std::ceil(value.height()), unitTop + unitHeight) + kPanelGap;

  if (!input_.facts.empty()) {
    for (std::size_t i = 0; i < input_.facts.size(); ++i) {
      if (i > 0) y += kFactGap;
      y += wrappedText(painter, bodyFont, primary, QRectF(0, y, width, 0), summaryText(input_.facts[i]));
    }
    y += kPanelGap;
  }
  y += wrappedText(painter, captionFont, secondary, QRectF(0, y, width, 0), summaryText(input_.explainer));
  return y + kPanelPadding;
}

int WorkSummaryDayFigurePanel::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(layout(width, nullptr)));
}

QSize WorkSummaryDayFigurePanel::sizeHint() const { return QSize(300, heightForWidth(300)); }
QSize WorkSummaryDayFigurePanel::minimumSizeHint() const { return QSize(120, 0); }

void WorkSummaryDayFigurePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  layout(width(), &painter);
}

}  // namespace orlune
