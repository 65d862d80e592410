#include "ui/history/day/views/history_date_strip_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/history/day/views/history_key_press.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace strip = history_date_strip;

constexpr int kDateStripDays = 7;
// How long a week's announcement waits for the page's changes to pass
// (Orca drops what arrives while they flood in).
constexpr int kWeekAnnouncementDelayMs = 1200;

QString dateStripText(const std::string& text) { return QString::fromStdString(text); }

int dateCellHeight() {
  return static_cast<int>(strip::kMonthLineHeight + strip::kCellStackSpacing + strip::kDayBlockMinimumHeight);
}

int weekStepHeight() {
  return static_cast<int>(strip::kStepTopPadding + 2 * strip::kStepVerticalPadding +
                          typography::label.lineHeight);
}

// Space and Return on the strip's buttons follow the day page's key rule.
bool dateStripHandlesKey(QAbstractButton& button, QKeyEvent& event) {
  switch (historyKeyActivationOf(event)) {
    case HistoryKeyActivation::ignored:
      return false;
    case HistoryKeyActivation::activate:
      event.accept();
      button.click();
      return true;
    case HistoryKeyActivation::consumed:
      event.accept();
      return true;
  }
  return false;
}

// A day of the strip as a radio button of its week.
class DateCellAccessible final : public QAccessibleWidget {
 public:
  explicit DateCellAccessible(HistoryDateCellButton* cell)
      : QAccessibleWidget(cell, QAccessible::RadioButton) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<HistoryDateCellButton*>(widget())->isSelectedDay();
    return s;
  }
  QStringList actionNames() const override {
    return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && widget()->isEnabled())
      static_cast<HistoryDateCellButton*>(widget())->click();
  }
};

QAccessibleInterface* dateCellAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::HistoryDateCellButton") && object != nullptr &&
      object->isWidgetType())
    return new DateCellAccessible(static_cast<HistoryDateCellButton*>(object));
  return nullptr;
}

void paintDateStripFocus(QPainter& painter, const QRectF& rect, LiveTheme& theme) {
  QPen pen(theme.tint(), 2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(rect.adjusted(1, 1, -1, -1), strip::kDayBlockCornerRadius));
}

}  // namespace

HistoryDateCellButton::HistoryDateCellButton(LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  static const bool installed = [] {
    QAccessible::installFactory(dateCellAccessibleFactory);
    return true;
  }();
  (void)installed;
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  makePlainPointing(this);
  setFixedSize(sizeHint());
}

void HistoryDateCellButton::setTab(const HistoryDateTab& tab, bool isSelected) {
  if (tab == tab_ && isSelected == isSelected_) return;
  tab_ = tab;
  isSelected_ = isSelected;
  setEnabled(historyDateCellIsEnabled(tab));
  setChecked(isSelected);
  setAccessibleName(dateStripText(historyDateCellAccessibilityLabel(tab)));
  update();
}

QSize HistoryDateCellButton::sizeHint() const {
  return QSize(static_cast<int>(strip::kCellWidth), dateCellHeight());
}

void HistoryDateCellButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double width = strip::kCellWidth;
  const QRectF block(0, strip::kMonthLineHeight + strip::kCellStackSpacing, width,
                     strip::kDayBlockMinimumHeight);
  if (isSelected_) {
    painter.fillPath(continuousRoundedRectPath(block, strip::kDayBlockCornerRadius),
                     theme_.color(theme::selectionFill));
  }
  if (hasFocus() && keyboardFocus_) paintDateStripFocus(painter, block, theme_);

  QColor weekdayInk;
  QColor numberInk;
  switch (historyDateCellTone(tab_, isSelected_)) {
    case HistoryDateCellTone::inert:
      weekdayInk = numberInk = theme_.color(theme::mutedInk60);
      break;
    case HistoryDateCellTone::selected:
      weekdayInk = numberInk = theme_.color(theme::selectionInk);
      break;
    case HistoryDateCellTone::normal:
      weekdayInk = theme_.color(theme::mutedInk);
      numberInk = theme_.color(theme::foreground);
      break;
  }

  if (tab_.monthLabel) {
    painter.setFont(theme_.font(typography::captionStrong).font);
    painter.setPen(theme_.color(theme::mutedInk));
    painter.drawText(QRectF(-8, 0, width + 16, strip::kMonthLineHeight), Qt::AlignCenter,
                     dateStripText(*tab_.monthLabel));
  }
  const double weekdayHeight = typography::label.lineHeight;
  const double numberHeight = typography::subheadline.lineHeight;
  const double top =
      block.top() + (block.height() - weekdayHeight - strip::kCellStackSpacing - numberHeight) / 2;
  painter.setFont(theme_.font(typography::label).font);
  painter.setPen(weekdayInk);
  painter.drawText(QRectF(0, top, width, weekdayHeight), Qt::AlignCenter, dateStripText(tab_.weekday));
  painter.setFont(theme_.font(typography::subheadline).font);
  painter.setPen(numberInk);
  painter.drawText(QRectF(0, top + weekdayHeight + strip::kCellStackSpacing, width, numberHeight),
                   Qt::AlignCenter, dateStripText(tab_.dayNumber));
}

void HistoryDateCellButton::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    event->accept();
    Q_EMIT stepFocus(event->key() == Qt::Key_Left ? -1 : 1);
    return;
  }
  if (!dateStripHandlesKey(*this, *event)) QAbstractButton::keyPressEvent(event);
}

void HistoryDateCellButton::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = historyFocusFromKeyboard(*event);
  QAbstractButton::focusInEvent(event);
}

void HistoryDateCellButton::keyReleaseEvent(QKeyEvent* event) {
  if (!dateStripHandlesKey(*this, *event)) QAbstractButton::keyReleaseEvent(event);
}

HistoryWeekStepButton::HistoryWeekStepButton(LiveTheme& theme, HistoryWeekStepDirection direction,
                                             QWidget* parent)
    : QAbstractButton(parent), theme_(theme), direction_(direction) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  makePlainPointing(this);
  setFixedSize(sizeHint());
}

void HistoryWeekStepButton::setStep(const HistoryWeekStep& step) {
  if (step == step_) return;
  step_ = step;
  setAccessibleName(dateStripText(historyWeekStepAccessibilityLabel(step, direction_)));
  update();
}

QSize HistoryWeekStepButton::sizeHint() const {
  return QSize(static_cast<int>(strip::kStepWidth), weekStepHeight());
}

void HistoryWeekStepButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ThemeFont& font = theme_.font(typography::label);
  painter.setFont(font.font);
  // The muted ink itself at rest (lighter would fall below 4.5:1), the
  // foreground under the pointer.
  painter.setPen(theme_.color(hovered_ ? theme::foreground : theme::mutedInk));
  const QRectF line(0, strip::kStepTopPadding + strip::kStepVerticalPadding, width(),
                    typography::label.lineHeight);
  const QString label = dateStripText(step_.label);
  const QString arrow = QString::fromUtf8(historyWeekStepArrow(direction_).data(),
                                          static_cast<qsizetype>(historyWeekStepArrow(direction_).size()));
  const QFontMetricsF metrics(font.font);
  const double arrowWidth = metrics.horizontalAdvance(arrow);
  // A narrow strip gives the step less room: the label is shortened to what
  // fits after the arrow (its spoken label stays whole).
  const QString shown = metrics.elidedText(
      label, Qt::ElideRight, std::max(0.0, width() - arrowWidth - strip::kStepLabelSpacing - 1));
  const double labelWidth = metrics.horizontalAdvance(shown);
  const QRectF raised = line.translated(0, -strip::kArrowRaise);
  if (direction_ == HistoryWeekStepDirection::backward) {
    painter.drawText(QRectF(0, raised.top(), arrowWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     arrow);
    painter.drawText(QRectF(arrowWidth + strip::kStepLabelSpacing, line.top(), labelWidth + 1, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
  } else {
    const double arrowLeft = width() - arrowWidth;
    painter.drawText(QRectF(arrowLeft, raised.top(), arrowWidth, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, arrow);
    painter.drawText(QRectF(arrowLeft - strip::kStepLabelSpacing - labelWidth - 1, line.top(), labelWidth + 1,
                            line.height()),
                     Qt::AlignRight | Qt::AlignVCenter, shown);
  }
  if (hasFocus() && keyboardFocus_) {
    painter.setPen(QPen(theme_.tint(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        QRectF(0.5, strip::kStepTopPadding + 0.5, width() - 1, height() - strip::kStepTopPadding - 1), 4, 4);
  }
}

void HistoryWeekStepButton::keyPressEvent(QKeyEvent* event) {
  if (!dateStripHandlesKey(*this, *event)) QAbstractButton::keyPressEvent(event);
}

void HistoryWeekStepButton::keyReleaseEvent(QKeyEvent* event) {
  if (!dateStripHandlesKey(*this, *event)) QAbstractButton::keyReleaseEvent(event);
}

void HistoryWeekStepButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void HistoryWeekStepButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

HistoryDateStripView::HistoryDateStripView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      previous_(new HistoryWeekStepButton(theme, HistoryWeekStepDirection::backward, this)),
      next_(new HistoryWeekStepButton(theme, HistoryWeekStepDirection::forward, this)),
      announcement_(new QTimer(this)) {
  announcement_->setSingleShot(true);
  announcement_->setInterval(kWeekAnnouncementDelayMs);
  connect(announcement_, &QTimer::timeout, this,
          [this] { announceToScreenReader(this, pendingAnnouncement_); });
  // Tab order: back a week, the days, forward a week.
  for (int i = 0; i < kDateStripDays; ++i) {
    auto* cell = new HistoryDateCellButton(theme, this);
    cell->hide();
    connect(cell, &QAbstractButton::clicked, this,
            [this, cell] { Q_EMIT daySelected(dateStripText(cell->tab().day)); });
    connect(cell, &HistoryDateCellButton::stepFocus, this, [this, cell](int step) { moveFocus(cell, step); });
    cells_.push_back(cell);
  }
  setTabOrder(previous_, cells_.front());
  for (int i = 1; i < kDateStripDays; ++i) setTabOrder(cells_[i - 1], cells_[i]);
  setTabOrder(cells_.back(), next_);
  connect(previous_, &QAbstractButton::clicked, this, [this] { stepWeek(previous_); });
  connect(next_, &QAbstractButton::clicked, this, [this] { stepWeek(next_); });
  previous_->hide();
  next_->hide();
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
}

void HistoryDateStripView::setStrip(const std::vector<HistoryDateTab>& tabs, const std::string& day,
                                    const std::optional<HistoryWeekStep>& previous,
                                    const std::optional<HistoryWeekStep>& next) {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (i < tabs.size()) {
      cells_[i]->setTab(tabs[i], tabs[i].day == day);
      cells_[i]->show();
    } else {
      cells_[i]->hide();
    }
  }
  // A step about to go hands the keyboard to the day on screen first.
  HistoryWeekStepButton* going = nullptr;
  if (!previous && previous_->hasFocus()) going = previous_;
  if (!next && next_->hasFocus()) going = next_;
  if (going != nullptr) {
    const auto shown = std::find_if(cells_.begin(), cells_.end(), [this](const HistoryDateCellButton* cell) {
      return cell->isSelectedDay() && cell->isVisibleTo(this) && cell->isEnabled();
    });
    if (shown != cells_.end()) {
      (*shown)->setFocusPolicy(Qt::StrongFocus);
      (*shown)->setFocus(going->hasKeyboardFocus() ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
  }
  // An absent step keeps its room: the strip places its buttons itself.
  if (previous) previous_->setStep(*previous);
  previous_->setVisible(previous.has_value());
  if (next) next_->setStep(*next);
  next_->setVisible(next.has_value());
  updateTabStop();
  place();
}

void HistoryDateStripView::updateTabStop() {
  HistoryDateCellButton* stop = nullptr;
  const auto usable = [this](const HistoryDateCellButton* cell) {
    return cell->isVisibleTo(this) && cell->isEnabled();
  };
  for (auto* cell : cells_) {
    if (cell->hasFocus()) stop = cell;
  }
  for (auto* cell : cells_) {
    if (stop == nullptr && usable(cell) && cell->isSelectedDay()) stop = cell;
  }
  for (auto* cell : cells_) {
    if (stop == nullptr && usable(cell)) stop = cell;
  }
  for (auto* cell : cells_) cell->setFocusPolicy(cell == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void HistoryDateStripView::moveFocus(HistoryDateCellButton* from, int step) {
  const auto at = std::find(cells_.begin(), cells_.end(), from);
  if (at == cells_.end()) return;
  for (auto i = (at - cells_.begin()) + step; i >= 0 && i < static_cast<std::ptrdiff_t>(cells_.size());
       i += step) {
    HistoryDateCellButton* cell = cells_[static_cast<std::size_t>(i)];
    if (!cell->isVisibleTo(this) || !cell->isEnabled()) continue;
    cell->setFocusPolicy(Qt::StrongFocus);
    cell->setFocus(Qt::TabFocusReason);
    updateTabStop();
    return;
  }
}

void HistoryDateStripView::stepWeek(HistoryWeekStepButton* button) {
  const HistoryWeekStep step = button->step();
  pendingAnnouncement_ = dateStripText(historyWeekChangeAnnouncement(step));
  announcement_->start();
  Q_EMIT daySelected(dateStripText(step.day));
}

QSize HistoryDateStripView::sizeHint() const {
  const int cells =
      static_cast<int>(kDateStripDays * strip::kCellWidth + (kDateStripDays - 1) * strip::kCellSpacing);
  return QSize(static_cast<int>(2 * strip::kPaddingSides + 2 * strip::kStepWidth) + cells,
               static_cast<int>(strip::kPaddingTop + strip::kPaddingBottom) +
                   std::max(dateCellHeight(), weekStepHeight()));
}

// At narrow widths the week steps shorten beside the day row.
QSize HistoryDateStripView::minimumSizeHint() const {
  const int cells =
      static_cast<int>(kDateStripDays * strip::kCellWidth + (kDateStripDays - 1) * strip::kCellSpacing);
  return QSize(static_cast<int>(2 * strip::kPaddingSides) + cells, sizeHint().height());
}

void HistoryDateStripView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void HistoryDateStripView::place() {
  const double left = strip::kPaddingSides;
  const double right = width() - strip::kPaddingSides;
  const double top = strip::kPaddingTop;
  const double contentHeight = std::max(dateCellHeight(), weekStepHeight());
  int shown = 0;
  for (const auto* cell : cells_) shown += cell->isVisibleTo(this) ? 1 : 0;
  const double rowWidth = shown * strip::kCellWidth + std::max(0, shown - 1) * strip::kCellSpacing;
  double x = left + ((right - left) - rowWidth) / 2;
  const double cellTop = top + (contentHeight - dateCellHeight()) / 2;
  for (auto* cell : cells_) {
    if (!cell->isVisibleTo(this)) continue;
    cell->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(cellTop)));
    x += strip::kCellWidth + strip::kCellSpacing;
  }
  const double stepTop = top + (contentHeight - weekStepHeight()) / 2;
  const int stepWidth = static_cast<int>(std::floor(historyWeekStepWidth(width(), shown)));
  previous_->resize(stepWidth, weekStepHeight());
  next_->resize(stepWidth, weekStepHeight());
  previous_->move(static_cast<int>(left), static_cast<int>(std::lround(stepTop)));
  next_->move(static_cast<int>(std::lround(right - stepWidth)), static_cast<int>(std::lround(stepTop)));
}

}  // namespace orlune
