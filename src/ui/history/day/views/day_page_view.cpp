#include "ui/history/day/views/day_page_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <utility>

#include "base/clock.h"
#include "base/clock_text.h"
#include "base/localization.h"
#include "database/days/day_key.h"
#include "settings/store_observation_hooks.h"
#include "stores/day_store.h"
#include "stores/value_observation.h"
#include "ui/components/views/main_content_scrollbars.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/chronology/history_day_card_activation.h"
#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/chronology/history_thread_layout.h"
#include "ui/history/day/history_day_layout.h"
#include "ui/history/day/history_insight_gutter_preference.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_date_strip_view.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/history/day/views/history_day_summary_card_view.h"
#include "ui/history/day/views/history_dismissal_timer.h"
#include "ui/history/day/views/history_empty_day_card_view.h"
#include "ui/history/day/views/history_fading_snapshot_view.h"
#include "ui/history/day/views/history_insight_gutter_control.h"
#include "ui/history/day/views/history_insight_gutter_view.h"
#include "ui/history/day/views/history_stream_insight_card_view.h"
#include "ui/panel/today_panel_texts.h"
#include "ui/shell/history_selection_store.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/theme_font_warm_up.h"

namespace orlune {

namespace {

namespace page_layout = history_day_layout;

constexpr int kDayPageMinuteMs = 60'000;
constexpr int kDayPageLoadingDelayMs = 250;

constexpr LocalizedString kDayPageLoading{
    "Loading activity…", "Loading activity…",
    "History day page while the day's first database snapshot is loading"};

// While a detail shows, the page's only child for screen readers is the
// detail: the page under the scrim is not read.
class DayPageAccessible final : public QAccessibleWidget {
 public:
  explicit DayPageAccessible(DayPageView* page) : QAccessibleWidget(page, QAccessible::Client) {}

  int childCount() const override { return overlay() != nullptr ? 1 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (QWidget* detail = overlay())
      return index == 0 ? QAccessible::queryAccessibleInterface(detail) : nullptr;
    return QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (QWidget* detail = overlay()) return child != nullptr && child->object() == detail ? 0 : -1;
    return QAccessibleWidget::indexOfChild(child);
  }

 private:
  QWidget* overlay() const { return static_cast<DayPageView*>(widget())->detailOverlay(); }
};

QAccessibleInterface* dayPageAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::DayPageView") && object != nullptr && object->isWidgetType()) {
    return new DayPageAccessible(static_cast<DayPageView*>(object));
  }
  return nullptr;
}

void installDayPageAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(dayPageAccessibleFactory);
    return true;
  }();
  (void)installed;
}

// Tells screen readers the page's children changed.
void announceDayPageChildren(QWidget* page) {
  QAccessibleEvent event(page, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

DayPageView::DayPageView(std::string day, const DayPageEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      day_(std::move(day)),
      theme_(environment.theme),
      calendar_(environment.calendar),
      builtCalendar_(environment.calendar()),
      nowMs_(environment.nowMs),
      anchors_(environment.anchors),
      store_(std::make_unique<DayStore>(environment.stores, environment.calendar, StoreObservationHooks{},
                                        day_, true, environment.nowMs)),
      gutter_(std::make_unique<HistoryInsightGutterPreference>(
          environment.stores.database, environment.background, environment.stores.mainExecutor,
          environment.stores.logger)),
      minute_(new QTimer(this)),
      loadingDelay_(new QTimer(this)),
      fontWarmUp_(new ThemeFontWarmUp(theme_, this)),
      strip_(new HistoryDateStripView(theme_, this)),
      gutterControl_(new HistoryInsightGutterControl(theme_, this)),
      scroll_(new QScrollArea(this)),
      chronology_(new QWidget),
      emptyCard_(new HistoryEmptyDayCardView(theme_)),
      loading_(new QLabel),
      timeline_(new HistoryActivityThreadTimelineView(theme_)),
      rowsView_(new HistoryChronologyRowsView(theme_, timeline_)),
      gutterColumn_(new QWidget(this)),
      gutterSpring_(new QVariantAnimation(this)),
      interaction_(std::make_unique<HistoryDayInteraction>(historyTimerDismissalScheduler(
          environment.monotonicMs ? environment.monotonicMs : [] { return SystemClock().monotonicMs(); }))),
      cardActivation_(std::make_unique<HistoryDayCardActivation>(
          *interaction_, [this](const std::optional<HistoryDayFocus>& focus) { setFocusedElement(focus); })),
      gutterView_(new HistoryInsightGutterView(theme_, *interaction_, gutterColumn_)),
      icons_(environment.icons) {
  installDayPageAccessibility();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Day"));
  rowsView_->setActivation(cardActivation_.get());
  rowsView_->setIcons(environment.icons);
  rowsView_->setClockText(builtClockText());

  // Header: the strip, and the gutter control 14 pixels above the body.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  header->addWidget(strip_, 1, Qt::AlignBottom);
  auto* controlBox = new QVBoxLayout;
  controlBox->setContentsMargins(0, 0, 0, static_cast<int>(page_layout::kGutterControlBottomPadding));
  controlBox->addStretch(1);
  controlBox->addWidget(gutterControl_);
  header->addLayout(controlBox);

  // Body: the chronology column scrolls; the gutter column keeps its width.
  auto* column = new QVBoxLayout(chronology_);
  column->setContentsMargins(static_cast<int>(page_layout::kChronologySidePadding), 0,
                             static_cast<int>(page_layout::kChronologySidePadding),
                             static_cast<int>(page_layout::kBottomSpacer));
  column->setSpacing(0);
  column->addWidget(timeline_);
  column->addWidget(emptyCard_);
  column->addWidget(loading_);
  column->addStretch(1);
  emptyCard_->hide();
  timeline_->hide();
  loading_->hide();
  loading_->setTextFormat(Qt::PlainText);
  loading_->setText(QString::fromStdString(Localizer{}.text(kDayPageLoading)));
  loading_->setContentsMargins(0, 24, 0, 0);
  // A day read quickly shows no loading state: the day shown before stays
  // this long, then gives way to "Loading activity…".
  loadingDelay_->setSingleShot(true);
  loadingDelay_->setInterval(kDayPageLoadingDelayMs);
  connect(loadingDelay_, &QTimer::timeout, this, [this] {
    if (!store_->hasLoaded()) {
      timeline_->hide();
      emptyCard_->hide();
      gutterView_->showLoading();
      loading_->show();
    }
  });
  chronology_->setAutoFillBackground(false);
  // The column grows as the day's later rows come, below what shows: what
  // it holds above repaints only when it changes itself.
  chronology_->setAttribute(Qt::WA_StaticContents);
  scroll_->setWidget(chronology_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the cards it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  // The page scrolls without bars of its own.
  MainContentScrollbarsKeeper::install(*scroll_, MainContentScrollbars::hidden);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->viewport()->installEventFilter(this);
  scroll_->setMinimumWidth(0);
  gutterColumn_->setFixedWidth(static_cast<int>(historyDayGutterWidth(gutterCollapsed_)));
  auto* gutterBox = new QVBoxLayout(gutterColumn_);
  gutterBox->setContentsMargins(0, 0, 0, 0);
  gutterBox->addWidget(gutterView_);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(scroll_, 1);
  body->addWidget(gutterColumn_);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addLayout(header);
  page->addLayout(body, 1);

  connect(strip_, &HistoryDateStripView::daySelected, this, &DayPageView::chooseDay);
  connect(gutterControl_, &HistoryInsightGutterControl::toggleRequested, this, [this](bool wantCollapsed) {
    gutter_->save(wantCollapsed, [this, wantCollapsed](bool saved) {
      if (saved) setGutterCollapsed(wantCollapsed, true);
    });
  });
  // The scroll area and its column show the page's own fill.
  auto applyPalette = [this] {
    setPalette(theme_.palette());
    loading_->setFont(theme_.font(typography::body).font);
    QPalette loadingColors = loading_->palette();
    loadingColors.setColor(
        QPalette::WindowText,
        theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast)));
    loading_->setPalette(loadingColors);
    scroll_->viewport()->setAutoFillBackground(false);
    chronology_->setAutoFillBackground(false);
    update();
  };
  applyPalette();
  connect(&theme_, &LiveTheme::changed, this, applyPalette);

  storeObserver_ = store_->addObserver([this](DayStore::Field) { scheduleRebuild(); });
  minute_->setInterval(kDayPageMinuteMs);
  connect(minute_, &QTimer::timeout, this, &DayPageView::scheduleRebuild);

  connect(gutterSpring_, &QVariantAnimation::valueChanged, gutterColumn_,
          [this](const QVariant& width) { gutterColumn_->setFixedWidth(width.toInt()); });
  gutter_->load([this](bool collapsed) { setGutterCollapsed(collapsed, false); });

  interactionObserver_ =
      interaction_->observe([this](const HistoryDayInteractionState&) { followInteraction(); });
  // The page's keyboard focus as the interaction knows it; the chronology's
  // cards report theirs through the card activation.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now == nullptr || (now != this && !isAncestorOf(now))) {
      if (old != nullptr && (old == this || isAncestorOf(old))) setFocusedElement(std::nullopt);
      return;
    }
    if (overlay_ != nullptr && now == overlay_->closeButton()) {
      setFocusedElement(HistoryDayFocus::detailClose(overlay_->identity()));
    } else if (const auto focus = gutterView_->focusOf(now)) {
      setFocusedElement(focus);
    } else if (now != timeline_ && !timeline_->isAncestorOf(now)) {
      setFocusedElement(std::nullopt);
    }
  });
}

DayPageView::~DayPageView() {
  // The parts that hold the interaction go before it does.
  disconnect(qApp, nullptr, this, nullptr);
  rowsView_->setActivation(nullptr);
  interaction_->unobserve(interactionObserver_);
  delete overlay_;
  overlay_ = nullptr;
  delete gutterView_;
  gutterView_ = nullptr;
  store_->removeObserver(storeObserver_);
  store_->stopObserving();
}

void DayPageView::setDay(std::string day) {
  if (day == day_) return;
  day_ = std::move(day);
  // The other day's model built and not shown yet never shows.
  pending_.reset();
  if (observing_) {
    store_->observe(day_);
    store_->setOpenBlock(openBlock_);
  }
  scheduleRebuild();
}

void DayPageView::setOpenBlock(std::optional<LiveBlock> block) {
  if (block == openBlock_) return;
  openBlock_ = std::move(block);
  store_->setOpenBlock(openBlock_);
}

void DayPageView::setOpenDegradedInterval(std::optional<DayCoverage::Interval> interval) {
  store_->setOpenDegradedInterval(interval);
}

void DayPageView::setPendingUnobservedIntervals(std::vector<DayCoverage::Interval> intervals) {
  store_->setPendingUnobservedIntervals(std::move(intervals));
}

void DayPageView::setRecordingSaveStatus(std::optional<RecordingSaveStatus> status) {
  store_->setRecordingSaveStatus(std::move(status));
}

void DayPageView::setRecording(bool recording) {
  if (recording == recording_) return;
  recording_ = recording;
  scheduleRebuild();
}

void DayPageView::setCoverageReconciliation(LiveCoverageReconciliation reconciliation) {
  if (reconciliation == reconciliation_) return;
  reconciliation_ = reconciliation;
  scheduleRebuild();
}

void DayPageView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame shows first; the store's first read follows on the next turn.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !observing_) startObserving();
  });
}

void DayPageView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) {
    // The page went: its focus and interaction start over when it returns.
    focusedElement_.reset();
    snapshot_ = {};
    interaction_->reset();
  }
  if (!observing_) return;
  observing_ = false;
  minute_->stop();
  store_->stopObserving();
}

void DayPageView::startObserving() {
  observing_ = true;
  store_->observe(day_);
  store_->setOpenBlock(openBlock_);
  minute_->start();
  scheduleRebuild();
}

void DayPageView::scheduleRebuild() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuildQueued_ = false;
    rebuild();
  });
}

void DayPageView::rebuild() {
  // What was built and not shown yet gives way to what is built now.
  pending_.reset();
  // Until the store holds the page's day, there is nothing of it to show.
  if (!observing_ || store_->day() != day_) return;
  if (!store_->hasLoaded()) return showLoading();
  loadingDelay_->stop();
  loading_->hide();
  ++builds_;
  const std::int64_t now = nowMs_();
  const Calendar calendar = calendar_();
  if (!(calendar == builtCalendar_)) {
    builtCalendar_ = calendar;
    // The cards keep what they show (their spoken details, their pictures)
    // while their rows stay the same: a new zone redraws them.
    rowsView_->setClockText(builtClockText());
  }
  const DaySnapshotSources& sources = store_->snapshotSources();
  HistoryDayPageInputs inputs{day_,
                              dayKey(now, calendar),
                              now,
                              calendar,
                              {},
                              store_->streams(),
                              store_->ownership(),
                              store_->weeklyStreams(),
                              sources.meetingSpans,
                              store_->dayEvents()};
  inputs.observationRecordSince = store_->observationRecordSince();
  inputs.earliestRecordedDay = store_->earliestRecordedDay();
  inputs.isRecording = recording_;
  inputs.reconciliation = reconciliation_;
  inputs.openDegradedInterval = store_->openDegradedInterval();
  inputs.pendingUnobservedIntervals = store_->pendingUnobservedIntervals();
  inputs.storedBlocks = &store_->storedBlocks();
  std::optional<Block> openBlock = store_->composedOpenBlock(now);
  inputs.openBlock = openBlock;
  HistoryDayPageModel next = builder_.build(std::move(inputs));

  // The chronology of the same blocks, stretches and meetings.
  std::vector<const Block*> blocks;
  blocks.reserve(store_->storedBlocks().size() + 1);
  for (const Block& block : store_->storedBlocks()) blocks.push_back(&block);
  if (openBlock) blocks.push_back(&*openBlock);
  HistoryActivityThreadPresentation thread = buildHistoryActivityThread(
      {std::move(blocks), next.presentation.presentableStretches, next.presentation.meetings,
       store_->dayEvents(), store_->coverageAvailability(), next.isToday(), recording_,
       store_->recordingSaveStatus()});

  // The rows of the stretches, meetings and dated notes of a connected day.
  std::vector<HistoryActivityThreadRow> rows;
  if (thread.hasData() && thread.thread->mode == HistoryActivityThread::Mode::connected) {
    std::vector<const StreamStretch*> stretches;
    stretches.reserve(next.presentation.presentableStretches.size());
    for (const StreamStretch& stretch : next.presentation.presentableStretches) stretches.push_back(&stretch);
    std::vector<const HistoryActivityThreadAnnotation*> notes;
    for (const HistoryActivityThreadItem& item : thread.thread->items) {
      if (const auto* note = item.asAnnotation()) notes.push_back(note);
    }
    rows = historyActivityThreadRows(
        stretches, notes, next.presentation.meetings,
        HistoryRowSources::of(next.presentation, store_->streams(), store_->streamObservationDays()));
  }

  if (model_ && *model_ == next && thread == thread_ && rows == rows_) return;
  // The timeline's texts are made with the model, so the turn that shows
  // it only lays out and shows widgets.
  HistoryThreadTimelineContent timeline;
  if (thread.hasData()) {
    timeline = historyThreadTimelineContent(
        *thread.thread, [&calendar](std::int64_t ms) { return clockTimeText(ms, calendar); },
        [&calendar](std::int64_t ms) { return calendar.components(ms).hour; });
  }
  pending_ = PendingModel{std::move(next), std::move(thread), std::move(rows), std::move(timeline)};
  // Built in this turn, shown in the next one, all of it at once: the two
  // together held the main loop for over 16 ms on a busy day.
  if (applyQueued_) return;
  applyQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    applyQueued_ = false;
    applyPending();
  });
}

void DayPageView::applyPending() {
  if (!pending_) return;
  PendingModel pending = std::move(*pending_);
  pending_.reset();
  model_ = std::move(pending.model);
  thread_ = std::move(pending.thread);
  rows_ = std::move(pending.rows);
  timelineContent_ = std::move(pending.timeline);
  ++modelChanges_;
  apply();
  Q_EMIT modelChanged();
}

void DayPageView::showLoading() {
  // The strip follows the choice at once; it needs no blocks.
  const std::int64_t now = nowMs_();
  const Calendar calendar = calendar_();
  const std::vector<StreamSummary> noStreams;
  const StreamOwnershipSnapshot noOwnership;
  const std::vector<DaySnapshotMeetingSpan> noMeetings;
  const std::vector<DayEvent> noEvents;
  HistoryDayPageInputs inputs{day_,      dayKey(now, calendar), now,       calendar,   {},
                              noStreams, noOwnership,           noStreams, noMeetings, noEvents};
  // The strip's cells are enabled as the loaded day's will be (the record's
  // start and the history's are the same for every day).
  inputs.observationRecordSince = store_->observationRecordSince();
  inputs.earliestRecordedDay = store_->earliestRecordedDay();
  const HistoryDayPageModel empty = builder_.build(std::move(inputs));
  strip_->setStrip(empty.tabs, empty.day, empty.previousWeek, empty.nextWeek);
  if (!model_) {
    // Nothing shown yet: the loading state at once, and the fonts the day's
    // cards will need made while its blocks are read, and the clock's
    // formatter too (its first text reads the locale's patterns and the
    // zone's rules), each in a turn of its own.
    fontWarmUp_->start();
    QTimer::singleShot(0, this, [this] { (void)clockTimeText(nowMs_(), calendar_()); });
    timeline_->hide();
    emptyCard_->hide();
    gutterView_->showLoading();
    loading_->show();
    return;
  }
  if (!loadingDelay_->isActive() && !loading_->isVisible()) loadingDelay_->start();
}

void DayPageView::apply() {
  const HistoryDayPageModel& model = *model_;
  strip_->setStrip(model.tabs, model.day, model.previousWeek, model.nextWeek);
  emptyCard_->setToday(model.isToday());
  emptyCard_->setVisible(!thread_.hasData());
  if (thread_.hasData()) timeline_->setContent(timelineContent_);
  // The timeline makes its row slot afresh when its entries change.
  if (QVBoxLayout* slot = timeline_->rowSlot(); slot != nullptr && slot->indexOf(rowsView_) < 0)
    slot->addWidget(rowsView_);
  rowsView_->setTopGap(rows_.empty() ? 0 : history_thread_layout::kItemSpacing);
  rowsView_->setRows(rows_);
  rowsView_->setVisible(timeline_->rowSlot() != nullptr && !rows_.empty());
  timeline_->setVisible(thread_.hasData());
  fitTimelineHeight();
  gutterView_->setPresentation(model.presentation);
  syncSnapshot();
  // Each part repaints itself when its content changed; the page's own fill
  // does not follow the model.
}

void DayPageView::fitTimelineHeight() {
  // A finished day without connected items reaches down to the bottom.
  const bool fills = thread_.hasData() && thread_.thread->isFinishedWithoutConnectedItems();
  const int height =
      fills ? std::max(0, scroll_->viewport()->height() - static_cast<int>(page_layout::kBottomSpacer)) : 0;
  if (timeline_->minimumHeight() != height) timeline_->setMinimumHeight(height);
}

bool DayPageView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) fitTimelineHeight();
  return QWidget::eventFilter(watched, event);
}

void DayPageView::setGutterCollapsed(bool collapsed, bool animated) {
  const bool changed = collapsed != gutterCollapsed_;
  gutterCollapsed_ = collapsed;
  gutterControl_->setCollapsed(collapsed);
  const int width = static_cast<int>(historyDayGutterWidth(collapsed));
  const int ms = animated && changed ? theme_.animationMs(theme::springAnimation) : 0;
  gutterSpring_->stop();
  if (ms > 0 && isVisible() && gutterColumn_->width() != width) {
    gutterSpring_->setDuration(ms);
    gutterSpring_->setEasingCurve(LiveTheme::easing(theme::springAnimation));
    gutterSpring_->setStartValue(gutterColumn_->width());
    gutterSpring_->setEndValue(width);
    gutterSpring_->start();
    // The cards leave at once for the keyboard and screen readers; their
    // picture fades out as the column narrows.
    if (collapsed && gutterView_->isVisible()) {
      HistoryFadingSnapshotView::fadeOut(*gutterView_, *gutterColumn_,
                                         theme_.animationMs(theme::quickAnimation),
                                         LiveTheme::easing(theme::quickAnimation));
    }
  } else {
    gutterColumn_->setFixedWidth(width);
  }
  // Collapsed, the column is empty: no card exists to focus or to read.
  gutterView_->setVisible(!collapsed);
  // The collapsed column is empty room, nothing to read.
  gutterColumn_->setAccessibleName(collapsed ? QString() : QStringLiteral("Insights"));
}

bool DayPageView::isGutterResizing() const { return gutterSpring_->state() == QAbstractAnimation::Running; }

HistoryCardActivation& DayPageView::cardActivation() { return *cardActivation_; }

void DayPageView::setCardActivation(HistoryCardActivation* activation) {
  rowsView_->setActivation(activation != nullptr ? activation : cardActivation_.get());
}

HistoryCardRowView* DayPageView::chronologyCard(const HistoryDayDetailAnchor& anchor) const {
  const std::string key = anchor.stretch.id();
  switch (anchor.kind) {
    case HistoryDayDetailAnchor::Kind::stretchCard:
      if (HistoryCardRowView* whole = rowsView_->cardView(key)) return whole;
      return rowsView_->cardView(key + ":head");
    case HistoryDayDetailAnchor::Kind::stretchTail:
      return rowsView_->cardView(key + ":tail");
    case HistoryDayDetailAnchor::Kind::day:
    case HistoryDayDetailAnchor::Kind::companion:
      break;
  }
  return nullptr;
}

void DayPageView::syncSnapshot() {
  const HistoryDayPresentation& presentation = model_->presentation;
  HistoryDaySourceSnapshot next;
  next.day = day_;
  for (const HistoryStretchDetail& detail : presentation.stretchDetails) {
    next.stretchIdentities.push_back(detail.identity);
  }
  if (!rows_.empty()) {
    // The cards laid out offer the anchors; a day without cards offers each
    // stretch's whole card.
    next.detailAnchors = historyDetailAnchors(rows_);
  } else {
    for (const HistoryStretchIdentity& identity : next.stretchIdentities) {
      next.detailAnchors.push_back(HistoryDayDetailAnchor::stretchCard(identity));
    }
  }
  next.hasRecordedActivity = presentation.blockCount > 0;
  if (next == snapshot_ && interaction_->state().selectedDay) return;
  const HistoryDaySourceSnapshot previous = std::exchange(snapshot_, std::move(next));
  const std::optional<HistoryDayFocus> restored = interaction_->sync(snapshot_);
  const HistoryDayFocusUpdate update =
      historyDayFocusAfterSnapshot(previous, snapshot_, focusedElement_, restored, presentation);
  if (update.focus != focusedElement_) moveFocus(update.focus);
}

void DayPageView::setFocusedElement(const std::optional<HistoryDayFocus>& focus) {
  if (focus == focusedElement_) return;
  focusedElement_ = focus;
  interaction_->focusDidChange(focus);
}

void DayPageView::moveFocus(const std::optional<HistoryDayFocus>& focus) {
  setFocusedElement(focus);
  bool moved = false;
  if (focus) {
    switch (focus->kind) {
      case HistoryDayFocus::Kind::day:
      case HistoryDayFocus::Kind::companion:
        moved = !gutterCollapsed_ && gutterView_->takeFocus(*focus);
        break;
      case HistoryDayFocus::Kind::source:
      case HistoryDayFocus::Kind::tail: {
        const HistoryDayDetailAnchor anchor = focus->kind == HistoryDayFocus::Kind::tail
                                                  ? HistoryDayDetailAnchor::stretchTail(focus->stretch)
                                                  : HistoryDayDetailAnchor::stretchCard(focus->stretch);
        if (HistoryCardRowView* card = chronologyCard(anchor);
            card != nullptr && card->isVisibleTo(chronology_)) {
          scroll_->ensureWidgetVisible(card, 0, 0);
          card->setFocus(Qt::OtherFocusReason);
          moved = true;
        }
        break;
      }
      case HistoryDayFocus::Kind::detailClose:
        if (overlay_ != nullptr) {
          overlay_->closeButton()->setFocus(Qt::OtherFocusReason);
          moved = true;
        }
        break;
    }
  }
  if (!moved) {
    QWidget* current = QApplication::focusWidget();
    if (current != nullptr && isAncestorOf(current)) current->clearFocus();
  }
}

std::optional<QRectF> DayPageView::sourceFrame(const HistoryDayDetailAnchor& anchor) const {
  // With reduce motion nothing grows from anywhere.
  if (theme_.reduceMotion()) return std::nullopt;
  const auto frameOf = [this](const QWidget* widget) {
    return std::optional<QRectF>(QRectF(QRect(widget->mapTo(this, QPoint(0, 0)), widget->size())));
  };
  switch (anchor.kind) {
    case HistoryDayDetailAnchor::Kind::day:
      if (gutterCollapsed_ || gutterView_->summaryCard()->isHidden() ||
          gutterView_->summaryCard()->isEmptyDay())
        return std::nullopt;
      return frameOf(gutterView_->summaryCard());
    case HistoryDayDetailAnchor::Kind::companion:
      if (gutterCollapsed_ || gutterView_->insightCard()->isHidden() ||
          gutterView_->insightCard()->stretch() != anchor.stretch) {
        return std::nullopt;
      }
      return frameOf(gutterView_->insightCard());
    case HistoryDayDetailAnchor::Kind::stretchCard:
    case HistoryDayDetailAnchor::Kind::stretchTail: {
      // The card's own frame, while any of it is in view.
      const HistoryCardRowView* card = chronologyCard(anchor);
      if (card == nullptr || !card->isVisibleTo(chronology_)) return std::nullopt;
      const QRectF frame = card->cardRect().translated(QPointF(card->mapTo(this, QPoint(0, 0))));
      const QRectF view(QPointF(scroll_->viewport()->mapTo(this, QPoint(0, 0))), scroll_->viewport()->size());
      if (!frame.intersects(view)) return std::nullopt;
      return frame;
    }
  }
  return std::nullopt;
}

std::function<QString(std::int64_t)> DayPageView::builtClockText() {
  return [this](std::int64_t ms) { return QString::fromStdString(clockTimeText(ms, builtCalendar_)); };
}

void DayPageView::followInteraction() {
  const HistoryDayInteractionState& state = interaction_->state();
  if (state.detailAnchor && overlay_ == nullptr && model_) {
    const std::optional<QRectF> source = sourceFrame(*state.detailAnchor);
    const QPixmap backdrop = HistoryDayDetailOverlayView::pictureOf(*this);
    overlay_ = new HistoryDayDetailOverlayView(
        theme_, icons_, [this](std::int64_t ms) { return clockTimeText(ms, builtCalendar_); }, this);
    overlay_->setGeometry(rect());
    overlay_->setBackdrop(backdrop);
    connect(overlay_, &HistoryDayDetailOverlayView::closeRequested, this, &DayPageView::requestDetailClose);
    connect(overlay_, &HistoryDayDetailOverlayView::closeTransitionComplete, this,
            [this](const HistoryDetailCloseTransition& transition) {
              // Where focus returns is known before the overlay goes, so
              // focus moves there straight from the detail (see closeOverlay).
              closingFocus_ = interaction_->state().pendingFocusRestoration;
              const std::optional<HistoryDayFocus> restored = interaction_->completeDetailClose(transition);
              closingFocus_.reset();
              QWidget* focus = QApplication::focusWidget();
              const bool inPage = focus != nullptr && (focus == this || isAncestorOf(focus));
              if (restored != focusedElement_ || !inPage) moveFocus(restored);
            });
    overlay_->open(*state.detailAnchor, model_->presentation, model_->today, source);
    overlay_->show();
    overlay_->raise();
    // Modal for screen readers: under the overlay only its picture of the
    // page remains. The keyboard moves into the detail before the part of
    // the page that holds it goes: hiding the focused card first would send
    // focus along the window's chain, to the rail, on its way. The other
    // parts go before the move, so that none of them follows it (the
    // insights column would fade its card out under the scrim).
    QWidget* focus = QApplication::focusWidget();
    const std::array<QWidget*, 4> parts{strip_, gutterControl_, scroll_, gutterColumn_};
    for (QWidget* part : parts) {
      if (focus == nullptr || (focus != part && !part->isAncestorOf(focus))) part->setVisible(false);
    }
    if (focus != nullptr && focus != overlay_ && (focus == this || isAncestorOf(focus)) &&
        !overlay_->isAncestorOf(focus))
      overlay_->closeButton()->setFocus(Qt::OtherFocusReason);
    for (QWidget* part : parts) part->setVisible(false);
    announceDayPageChildren(this);
    Q_EMIT detailScrimChanged(true, false);
  } else if (!state.detailAnchor && overlay_ != nullptr) {
    closeOverlay();
  }
}

void DayPageView::closeOverlay() {
  // The page is the page again before focus moves (moving it reaches the
  // interaction, which must not find the detail still here). The page comes
  // back first and focus moves from the detail straight to the control it
  // returns to; only then does the detail go. Hiding the focused detail
  // first would send focus along the window's chain, through every control
  // of the rail.
  HistoryDayDetailOverlayView* const overlay = std::exchange(overlay_, nullptr);
  for (QWidget* part : {static_cast<QWidget*>(strip_), static_cast<QWidget*>(gutterControl_),
                        static_cast<QWidget*>(scroll_), gutterColumn_}) {
    part->setVisible(true);
  }
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && (focus == overlay || overlay->isAncestorOf(focus))) {
    if (closingFocus_) moveFocus(closingFocus_);
    focus = QApplication::focusWidget();
    // Nothing to return to: the page itself holds the focus, inside the
    // window, rather than the chain choosing a rail entry.
    if (focus == nullptr || focus == overlay || overlay->isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
  }
  overlay->hide();
  overlay->deleteLater();
  announceDayPageChildren(this);
  Q_EMIT detailScrimChanged(false, false);
}

void DayPageView::requestDetailClose() {
  if (overlay_ == nullptr) return;
  const HistoryStretchIdentitySet ids(snapshot_.stretchIdentities.begin(), snapshot_.stretchIdentities.end());
  const HistoryDayDetailAnchorSet anchors(snapshot_.detailAnchors.begin(), snapshot_.detailAnchors.end());
  const auto transition =
      interaction_->beginDetailClose(ids, anchors, snapshot_.hasRecordedActivity, !gutterCollapsed_);
  if (!transition || overlay_ == nullptr) return;
  Q_EMIT detailScrimChanged(true, true);
  overlay_->beginClose(*transition, sourceFrame(*interaction_->state().detailAnchor));
}

void DayPageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (overlay_ != nullptr) overlay_->setGeometry(rect());
}

void DayPageView::chooseDay(const QString& day) {
  Q_EMIT daySelected(day);
  if (anchors_ != nullptr) anchors_->setCurrent(HistorySelection::dayPage(day.toStdString()));
}

void DayPageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme_.color(theme::contentFill));
}

}  // namespace orlune
