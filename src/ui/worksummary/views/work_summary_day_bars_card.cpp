#include "ui/worksummary/views/work_summary_day_bars_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/worksummary/views/painted_block_setup.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/summary_keyboard_focus.h"

namespace orlune {

namespace P = WorkSummaryPresentation;

namespace {

constexpr double kBarsPadding = 18;
constexpr double kBarsStackGap = 8;
constexpr double kColumnGap = 4;
constexpr double kMaxBarWidth = 22;
constexpr double kChartGap = 2;

// One bar of the chart for screen readers: no widget of its own, spoken by
// its label, placed over its column.
class DayBarAccessible : public QAccessibleInterface {
 public:
  DayBarAccessible(WorkSummaryDayBarsCard* card, int index) : card_(card), index_(index) {}
  bool isValid() const override {
    return card_ != nullptr && index_ < static_cast<int>(card_->input().bars.size());
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return card_ != nullptr ? card_->window()->windowHandle() : nullptr; }
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(card_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    return summaryText(card_->input().bars[static_cast<std::size_t>(index_)].accessibilityLabel);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = card_->barColumn(index_).toAlignedRect();
    return QRect(card_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.focusable = true;
    const bool current = card_->currentBar() == index_;
    s.focused = current && card_->hasFocus();
    s.invisible = !card_->isVisible();
    return s;
  }

 private:
  QPointer<WorkSummaryDayBarsCard> card_;
  int index_;
};

// The card: a chart named by its heading, with its caption (or the empty
// sentence) as description and one child per bar.
class DayBarsCardAccessible : public QAccessibleWidget {
 public:
  explicit DayBarsCardAccessible(WorkSummaryDayBarsCard* card)
      : QAccessibleWidget(card, QAccessible::Chart) {}
  ~DayBarsCardAccessible() override {
    for (auto& [index, id] : bars_) QAccessible::deleteAccessibleInterface(id);
  }
  QString text(QAccessible::Text t) const override {
    const auto& input = card()->input();
    if (t == QAccessible::Name) return summaryText(input.title);
    if (t == QAccessible::Description) {
      QStringList parts;
      if (const auto caption = P::dayWindowCaption(input.window)) parts << summaryText(*caption);
      if (input.isEmpty) parts << summaryText(input.emptyLabel);
      return parts.join(QStringLiteral(". "));
    }
    return QAccessibleWidget::text(t);
  }
  int childCount() const override {
    return card()->showsChart() ? static_cast<int>(card()->input().bars.size()) : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    const auto found = bars_.find(index);
    if (found != bars_.end()) return QAccessible::accessibleInterface(found->second);
    auto* bar = new DayBarAccessible(card(), index);
    bars_[index] = QAccessible::registerAccessibleInterface(bar);
    return bar;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : bars_) {
      if (QAccessible::accessibleInterface(id) == child) return index < childCount() ? index : -1;
    }
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    return card()->hasFocus() ? child(card()->currentBar()) : nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = card()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
      if (card()->barColumn(i).contains(local)) return child(i);
    }
    return nullptr;
  }

 private:
  WorkSummaryDayBarsCard* card() const { return static_cast<WorkSummaryDayBarsCard*>(widget()); }
  mutable std::unordered_map<int, QAccessible::Id> bars_;
};

QAccessibleInterface* dayBarsAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::WorkSummaryDayBarsCard") && object != nullptr &&
      object->isWidgetType())
    return new DayBarsCardAccessible(static_cast<WorkSummaryDayBarsCard*>(object));
  return nullptr;
}

}  // namespace

WorkSummaryDayBarsCard::WorkSummaryDayBarsCard(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  static const bool installed = [] {
    QAccessible::installFactory(dayBarsAccessibleFactory);
    return true;
  }();
  (void)installed;
  setUpPaintedBlock(*this, theme_);
  setFocusPolicy(Qt::StrongFocus);
}

void WorkSummaryDayBarsCard::setInput(WorkSummaryDayBarsInput input) {
  if (input == input_) return;
  const bool barsChanged = input.bars.size() != input_.bars.size() || input.isEmpty != input_.isEmpty;
  input_ = std::move(input);
  // The keyboard stays on the same column while there is one.
  if (!showsChart()) {
    current_ = -1;
  } else {
    current_ = std::min(current_, static_cast<int>(input_.bars.size()) - 1);
  }
  updateGeometry();
  update();
  if (QAccessible::isActive()) {
    if (barsChanged) {
      QAccessibleEvent event(this, QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&event);
    }
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  }
}

QString WorkSummaryDayBarsCard::caption() const {
  const auto caption = P::dayWindowCaption(input_.window);
  return caption ? summaryText(*caption) : QString();
}

WorkSummaryDayBarsCard::Metrics WorkSummaryDayBarsCard::metrics() const {
  Metrics m;
  const QFontMetricsF title(theme_.font(typography::bodyStrong).font);
  const QFontMetricsF caption(theme_.font(typography::caption).font);
  const QFontMetricsF label(theme_.font(typography::label).font);
  m.titleRow = std::ceil(std::max(title.height(), caption.height()));
  m.valueLine = std::ceil(label.height());
  m.dayLine = m.valueLine;
  m.barRow = std::ceil(
      std::max(P::dayBarRowHeight(summaryTextScale(theme_)), P::kFullBarHeight + kChartGap + m.valueLine));
  return m;
}

double WorkSummaryDayBarsCard::chartTop() const { return kBarsPadding + metrics().titleRow + kBarsStackGap; }

double WorkSummaryDayBarsCard::emptyHeight(double width) const {
  return summaryWrappedHeight(theme_.font(typography::caption).font, width - 2 * kBarsPadding,
                              summaryText(input_.emptyLabel));
}

int WorkSummaryDayBarsCard::heightForWidth(int width) const {
  const Metrics m = metrics();
  const double body = input_.isEmpty ? emptyHeight(width) : m.barRow + kChartGap + 1 + kChartGap + m.dayLine;
  return static_cast<int>(std::ceil(2 * kBarsPadding + m.titleRow + kBarsStackGap + body));
}

QSize WorkSummaryDayBarsCard::sizeHint() const { return QSize(320, heightForWidth(320)); }
QSize WorkSummaryDayBarsCard::minimumSizeHint() const { return QSize(120, 0); }

QRectF WorkSummaryDayBarsCard::barColumn(int index) const {
  const int n = static_cast<int>(input_.bars.size());
  if (input_.isEmpty || index < 0 || index >= n) return {};
  const Metrics m = metrics();
  const double chartWidth = std::max(0.0, width() - 2 * kBarsPadding);
  const double column = std::max(0.0, (chartWidth - kColumnGap * (n - 1)) / n);
  const double x = kBarsPadding + index * (column + kColumnGap);
  return QRectF(x, chartTop(), column, m.barRow + kChartGap + 1 + kChartGap + m.dayLine);
}

QRectF WorkSummaryDayBarsCard::barShape(int index) const {
  const QRectF column = barColumn(index);
  if (column.isEmpty()) return {};
  const std::optional<double> height = P::dayBarHeight(input_.bars[static_cast<std::size_t>(index)].fraction);
  if (!height) return {};
  const double barWidth = std::min(kMaxBarWidth, column.width());
  const double bottom = chartTop() + metrics().barRow;
  return QRectF(column.center().x() - barWidth / 2, bottom - *height, barWidth, *height);
}

void WorkSummaryDayBarsCard::setCurrentBar(int index) {
  const int n = showsChart() ? static_cast<int>(input_.bars.size()) : 0;
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  if (index == current_) return;
  current_ = index;
  update();
  if (hasFocus() && QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current_);
    QAccessible::updateAccessibility(&event);
  }
}

void WorkSummaryDayBarsCard::keyPressEvent(QKeyEvent* event) {
  const int n = showsChart() ? static_cast<int>(input_.bars.size()) : 0;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (n == 0 || modifiers != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Right:
      setCurrentBar(current_ < 0 ? 0 : current_ + 1);
      break;
    case Qt::Key_Left:
      setCurrentBar(current_ < 0 ? n - 1 : current_ - 1);
      break;
    case Qt::Key_Home:
      setCurrentBar(0);
      break;
    case Qt::Key_End:
      setCurrentBar(n - 1);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  keyboardFocus_ = true;
  event->accept();
}

void WorkSummaryDayBarsCard::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = summaryFocusFromKeyboard(event->reason());
  QWidget::focusInEvent(event);
  update();
}

void WorkSummaryDayBarsCard::focusOutEvent(QFocusEvent* event) {
  // Coming back, the chart is read as a whole again.
  keyboardFocus_ = false;
  current_ = -1;
  QWidget::focusOutEvent(event);
  update();
}

void WorkSummaryDayBarsCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSummaryCardSurface(painter, QRectF(rect()), theme_, true);
  if (keyboardFocus_ && hasFocus() && current_ < 0) {
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), 16));
  }
  const Metrics m = metrics();
  const double inner = width() - 2 * kBarsPadding;
  const QColor primary = summaryPrimaryInk(theme_);
  const QColor secondary = summarySecondaryInk(theme_);

  // Title row: heading, then the caption at the trailing end, on one
  // baseline.
  const QFont titleFont = theme_.font(typography::bodyStrong).font;
  const QFont captionFont = theme_.font(typography::caption).font;
  const double baseline = kBarsPadding + QFontMetricsF(titleFont).ascent();
  const QString caption = this->caption();
  double captionWidth = 0;
  if (!caption.isEmpty()) {
    captionWidth = std::min(inner / 2, QFontMetricsF(captionFont).horizontalAdvance(caption));
    painter.setFont(captionFont);
    painter.setPen(secondary);
    painter.drawText(QPointF(kBarsPadding + inner - captionWidth, baseline),
                     QFontMetricsF(captionFont).elidedText(caption, Qt::ElideRight, captionWidth + 1));
  }
  painter.setFont(titleFont);
  painter.setPen(primary);
  const double titleRoom = inner - (captionWidth > 0 ? captionWidth + kBarsStackGap : 0);
  painter.drawText(QPointF(kBarsPadding, baseline),
                   QFontMetricsF(titleFont).elidedText(summaryText(input_.title), Qt::ElideRight, titleRoom));

  const double top = chartTop();
  if (input_.isEmpty) {
    painter.setFont(captionFont);
    painter.setPen(secondary);
    painter.drawText(QRectF(kBarsPadding, top, inner, emptyHeight(width()) + 2),
                     Qt::TextWordWrap | Qt::AlignLeft, summaryText(input_.emptyLabel));
    return;
  }

  const QFont labelFont = theme_.font(typography::label).font;
  const QFontMetricsF label(labelFont);
  painter.setFont(labelFont);
  const QColor fill = theme_.color(input_.barFill);
  const double barBottom = top + m.barRow;
  for (int i = 0; i < static_cast<int>(input_.bars.size()); ++i) {
    const P::DayBar& bar = input_.bars[static_cast<std::size_t>(i)];
    const QRectF column = barColumn(i);
    const QRectF shape = barShape(i);
    const double valueBottom = (shape.isEmpty() ? barBottom : shape.top()) - kChartGap;
    painter.setPen(secondary);
    painter.drawText(QRectF(column.left() - kColumnGap / 2, valueBottom - m.valueLine,
                            column.width() + kColumnGap, m.valueLine),
                     Qt::AlignHCenter | Qt::AlignBottom, summaryText(bar.value));
    if (!shape.isEmpty()) {
      painter.fillPath(continuousRoundedRectPath(shape, std::min(2.0, shape.height() / 2)), fill);
    }
    painter.drawText(QRectF(column.left() - kColumnGap / 2, barBottom + kChartGap + 1 + kChartGap,
                            column.width() + kColumnGap, m.dayLine),
                     Qt::AlignHCenter | Qt::AlignTop, summaryText(P::dayBarLabel(bar.day, input_.today)));
  }
  painter.fillRect(QRectF(kBarsPadding, barBottom + kChartGap, inner, 1), theme_.color(theme::hairline));
  if (keyboardFocus_ && hasFocus() && current_ >= 0) {
    painter.setPen(QPen(theme_.tint(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        barColumn(current_).adjusted(-kColumnGap / 2 + 0.75, -kChartGap, kColumnGap / 2 - 0.75, kChartGap), 4,
        4);
  }
}

}  // namespace orlune
