#include "ui/week/views/week_content_view.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "database/days/day_key.h"
#include "database/days/duration_labels.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/control_pill.h"
#include "ui/components/views/empty_state_view.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/components/views/section_header.h"
#include "ui/components/views/surface_card.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"
#include "ui/week/views/week_work_item_row.h"
#include "ui/week/week_texts.h"
#include "ui/week/week_work_item_row_model.h"

namespace orlune {

namespace {

QString weekText(const std::string& text) { return QString::fromStdString(text); }

// The page's content: paints the shadows of the cards on it.
class WeekPageCanvas : public QWidget {
 public:
  WeekPageCanvas(LiveTheme& theme, SurfaceShadowCache& shadows) : theme_(theme), shadows_(shadows) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintSurfaceCardShadows(painter, *this, theme_, shadows_);
  }

 private:
  LiveTheme& theme_;
  SurfaceShadowCache& shadows_;
};

// The table's column headings over a hairline.
class WeekTableHeader : public QWidget {
 public:
  WeekTableHeader(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
      : QWidget(parent),
        theme_(theme),
        item_(weekText(localizer.text(kWeekColumnItem))),
        share_(weekText(localizer.text(kWeekColumnShare))),
        time_(weekText(localizer.text(kWeekColumnTime))) {
    setFixedHeight(16 + static_cast<int>(std::ceil(theme_.font(typography::caption).lineStep())) + 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    using R = WeekWorkItemRow;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(theme_.font(typography::caption).font);
    painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast)));
    const double top = 16;
    const double line = height() - 24;
    const double right = width() - 16 - R::kChevronColumn;
    const double timeLeft = right - R::kSpacing - R::kTimeWidth;
    const double shareLeft = timeLeft - R::kSpacing - 140;
    const double itemLeft = 16 + 30 + R::kSpacing;
    painter.drawText(QRectF(itemLeft, top, std::max(0.0, shareLeft - R::kSpacing - itemLeft), line),
                     Qt::AlignLeft | Qt::AlignVCenter, item_);
    painter.drawText(QRectF(shareLeft, top, 140, line), Qt::AlignLeft | Qt::AlignVCenter, share_);
    painter.drawText(QRectF(timeLeft, top, R::kTimeWidth, line), Qt::AlignRight | Qt::AlignVCenter, time_);
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), theme_.color(theme::glassHairline));
  }

 private:
  LiveTheme& theme_;
  QString item_, share_, time_;
};

// A group's heading on a light band; all but the first have a line above.
class WeekGroupHeading : public QWidget {
 public:
  WeekGroupHeading(LiveTheme& theme, const QString& label, bool first, QWidget* parent)
      : QWidget(parent), theme_(theme), label_(label), first_(first) {
    setFixedHeight(12 + static_cast<int>(std::ceil(theme_.font(typography::captionStrong).lineStep())) + 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), theme_.color({ThemeColor::foreground, 0.05}));
    if (!first_) painter.fillRect(QRectF(0, 0, width(), 0.5), theme_.color(theme::glassHairline));
    const ThemeFont& font = theme_.font(typography::captionStrong);
    painter.setFont(font.font);
    painter.setPen(theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast)));
    const double room = std::max(0, width() - 32);
    painter.drawText(QRectF(16, 12, room, font.lineStep()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font.font).elidedText(label_, Qt::ElideRight, room));
  }

 private:
  LiveTheme& theme_;
  QString label_;
  bool first_;
};

// The line between two rows of a group, inset from the leading edge.
class WeekRowSeparator : public QWidget {
 public:
  WeekRowSeparator(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRectF(16, 0, width() - 16, 0.5), theme_.color(theme::glassHairline));
  }

 private:
  LiveTheme& theme_;
};

QStringList weekGroupingLabels(const Localizer& localizer) {
  QStringList labels;
  for (const WeekThingGrouping grouping : kWeekThingGroupings)
    labels << weekText(weekThingGroupingLabel(grouping, localizer));
  return labels;
}

QStringList weekSortLabels(const Localizer& localizer) {
  QStringList labels;
  for (const WeekThingSort sort : kWeekThingSorts) labels << weekText(weekThingSortLabel(sort, localizer));
  return labels;
}

template <typename T, std::size_t N>
int weekIndexOf(const std::array<T, N>& cases, T value) {
  for (std::size_t i = 0; i < N; ++i)
    if (cases[i] == value) return static_cast<int>(i);
  return 0;
}

}  // namespace

WeekContentView::WeekContentView(Inputs inputs, QWidget* parent)
    : QScrollArea(parent), inputs_(std::move(inputs)) {
  setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setAccessibleName(weekText(inputs_.localizer.text(kWeekTitle)));
  observer_ = inputs_.store.addObserver([this](WeekStore::Field) { rebuild(); });
  rebuild();
}

WeekContentView::~WeekContentView() { inputs_.store.removeObserver(observer_); }

void WeekContentView::setGrouping(WeekThingGrouping grouping) {
  if (state_.grouping == grouping) return;
  state_.grouping = grouping;
  rebuild();
}

void WeekContentView::setSort(WeekThingSort sort) {
  if (state_.sort == sort) return;
  state_.sort = sort;
  rebuild();
}

void WeekContentView::toggleExpanded() {
  state_.expanded = !state_.expanded;
  rebuild();
}

void WeekContentView::rebuild() {
  LiveTheme& theme = inputs_.theme;
  const Localizer& localizer = inputs_.localizer;
  const Calendar calendar = inputs_.calendar ? inputs_.calendar() : Calendar::current();
  const std::int64_t now = inputs_.nowMs ? inputs_.nowMs() : 0;
  const std::string today = currentDayKey(now, calendar);
  shown_ = weekContentPresentation(inputs_.store, now, calendar, state_, localizer, catalogs_);

  // Keyboard focus stays on its control, or on the row of the same item.
  const QWidget* focus = QApplication::focusWidget();
  enum class Focus { none, group, sort, expand, row } focused = Focus::none;
  std::int64_t focusedThing = 0;
  if (focus != nullptr && focus == groupPill_) focused = Focus::group;
  if (focus != nullptr && focus == sortPill_) focused = Focus::sort;
  if (focus != nullptr && focus == expand_) focused = Focus::expand;
  for (const WeekWorkItemRow* row : rows_) {
    if (focus == row) {
      focused = Focus::row;
      focusedThing = row->content().thing.thingID;
    }
  }
  const int scrolled = verticalScrollBar()->value();
  groupPill_ = nullptr;
  sortPill_ = nullptr;
  expand_ = nullptr;
  rows_.clear();

  auto* content = new WeekPageCanvas(theme, shadows_);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 20, 20, 32);
  column->setSpacing(24);

  auto* heading = new QVBoxLayout();
  heading->setSpacing(2);
  auto* title = new ClampedText(theme, typography::title, TextRole::primary, 1, content);
  title->setText(weekText(localizer.text(kWeekTitle)));
  title->setHeading(true);
  heading->addWidget(title);
  auto* range = new ClampedText(theme, typography::caption, TextRole::secondary, 1, content);
  range->setText(weekText(shown_.range));
  heading->addWidget(range);
  column->addLayout(heading);

  if (shown_.itemCount == 0) {
    auto* empty = new EmptyStateView(theme,
                                     {weekText(localizer.text(kWeekEmptyTitle)),
                                      weekText(localizer.text(kWeekEmptyDescription)),
                                      std::nullopt,
                                      std::nullopt,
                                      {}},
                                     content);
    empty->setMinimumHeight(320);
    column->addWidget(empty);
  } else {
    auto* section = new QVBoxLayout();
    section->setSpacing(8);
    auto* pills = new QWidget(content);
    auto* pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(8);
    groupPill_ = new ControlPill(theme, weekGroupingLabels(localizer),
                                 weekIndexOf(kWeekThingGroupings, state_.grouping), pills);
    groupPill_->setTitle(weekText(localizer.text(kWeekGroupPill)));
    sortPill_ =
        new ControlPill(theme, weekSortLabels(localizer), weekIndexOf(kWeekThingSorts, state_.sort), pills);
    sortPill_->setTitle(weekText(localizer.text(kWeekSortPill)));
    pillRow->addWidget(groupPill_);
    pillRow->addWidget(sortPill_);
    // The pill that was chosen from goes away with the rebuild: rebuild once
    // its menu has closed.
    connect(groupPill_, &ControlPill::chosen, this, [this](int index) {
      QMetaObject::invokeMethod(
          this, [this, index] { setGrouping(kWeekThingGroupings[static_cast<std::size_t>(index)]); },
          Qt::QueuedConnection);
    });
    connect(sortPill_, &ControlPill::chosen, this, [this](int index) {
      QMetaObject::invokeMethod(
          this, [this, index] { setSort(kWeekThingSorts[static_cast<std::size_t>(index)]); },
          Qt::QueuedConnection);
    });
    section->addWidget(new SectionHeader(theme, weekText(localizer.text(kWeekSectionTitle)), pills, content));

    auto* card = new SurfaceCard(theme, content);
    auto* table = new QVBoxLayout(card);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    table->addWidget(new WeekTableHeader(theme, localizer, card));
    for (std::size_t g = 0; g < shown_.shown.size(); ++g) {
      const WeekThingGroup& group = shown_.shown[g];
      if (!group.label.empty())
        table->addWidget(new WeekGroupHeading(theme, weekText(group.label), g == 0, card));
      for (std::size_t i = 0; i < group.items.size(); ++i) {
        const ThingSummary& thing = group.items[i];
        WeekWorkItemRowContent row{
            thing,        shown_.fillPercent(thing),
            140,          weekText(weekThingSessionsLine(thing, today, calendar, localizer)),
            std::nullopt, weekText(compactDuration(thing.totalMs, localizer))};
        if (auto badge = weekThingDaysBadge(thing.days, localizer)) row.daysBadge = weekText(*badge);
        auto* button = new WeekWorkItemRow(theme, inputs_.icons, std::move(row), card);
        connect(button, &QAbstractButton::clicked, this, [this, id = thing.thingID] {
          if (inputs_.onOpenThing) inputs_.onOpenThing(id);
        });
        table->addWidget(button);
        rows_.push_back(button);
        if (i + 1 < group.items.size()) table->addWidget(new WeekRowSeparator(theme, card));
      }
    }
    auto* below = new QVBoxLayout();
    below->setSpacing(8);
    below->addWidget(card);
    if (shown_.canExpand) {
      expand_ = new PlainLinkButton(theme,
                                    {typography::caption, TextRole::secondary, std::nullopt, std::nullopt, 4},
                                    weekText(shown_.expandTitle), content);
      expand_->setAccessibleName(weekText(shown_.expandTitle));
      expand_->setAccessibleDescription(weekText(shown_.expandSpoken));
      connect(expand_, &QAbstractButton::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { toggleExpanded(); }, Qt::QueuedConnection);
      });
      below->addWidget(expand_, 0, Qt::AlignLeft);
    }
    auto* footnote = new ClampedText(theme, typography::caption, TextRole::secondary, 20, content);
    footnote->setText(weekText(localizer.text(kWeekFootnote)));
    below->addWidget(footnote);
    section->addLayout(below);
    column->addLayout(section);
  }
  column->addStretch(1);

  setWidget(content);
  content->setAutoFillBackground(false);
  content->show();
  verticalScrollBar()->setValue(scrolled);

  QWidget* target = nullptr;
  if (focused == Focus::group) target = groupPill_;
  if (focused == Focus::sort) target = sortPill_;
  if (focused == Focus::expand) target = expand_;
  if (focused == Focus::row) {
    for (WeekWorkItemRow* row : rows_)
      if (row->content().thing.thingID == focusedThing) target = row;
  }
  if (focused != Focus::none && target == nullptr)
    target = expand_ != nullptr ? static_cast<QWidget*>(expand_) : groupPill_;
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace orlune
