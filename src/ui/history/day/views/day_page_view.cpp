#include "ui/history/day/views/day_page_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "database/days/day_key.h"
#include "settings/store_observation_hooks.h"
#include "stores/day_store.h"
#include "stores/value_observation.h"
#include "ui/components/views/main_content_scrollbars.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/chronology/history_recorded_card_activation.h"
#include "ui/history/chronology/history_thread_layout.h"
#include "ui/history/day/history_day_layout.h"
#include "ui/history/day/history_insight_gutter_preference.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_date_strip_view.h"
#include "ui/history/day/views/history_empty_day_card_view.h"
#include "ui/history/day/views/history_insight_gutter_control.h"
#include "ui/panel/today_panel_texts.h"
#include "ui/shell/history_selection_store.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace page_layout = history_day_layout;

constexpr int kDayPageMinuteMs = 60'000;

}  // namespace

DayPageView::DayPageView(std::string day, const DayPageEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      day_(std::move(day)),
      theme_(environment.theme),
      calendar_(environment.calendar),
      nowMs_(environment.nowMs),
      anchors_(environment.anchors),
      recorded_(std::make_unique<HistoryRecordedCardActivation>()),
      store_(std::make_unique<DayStore>(environment.stores, environment.calendar, StoreObservationHooks{},
                                        day_, true, environment.nowMs)),
      gutter_(std::make_unique<HistoryInsightGutterPreference>(
          environment.stores.database, environment.background, environment.stores.mainExecutor,
          environment.stores.logger)),
      minute_(new QTimer(this)),
      strip_(new HistoryDateStripView(theme_, this)),
      gutterControl_(new HistoryInsightGutterControl(theme_, this)),
      scroll_(new QScrollArea(this)),
      chronology_(new QWidget),
      emptyCard_(new HistoryEmptyDayCardView(theme_)),
      timeline_(new HistoryActivityThreadTimelineView(theme_)),
      rowsView_(new HistoryChronologyRowsView(theme_, timeline_)),
      gutterColumn_(new QWidget(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Day"));
  rowsView_->setActivation(recorded_.get());
  rowsView_->setIcons(environment.icons);
  rowsView_->setClockText(
      [this](std::int64_t ms) { return QString::fromStdString(twelveHourClockText(ms, calendar_())); });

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
  column->addStretch(1);
  emptyCard_->hide();
  timeline_->hide();
  chronology_->setAutoFillBackground(false);
  scroll_->setWidget(chronology_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The page scrolls without bars of its own.
  MainContentScrollbarsKeeper::install(*scroll_, MainContentScrollbars::hidden);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->viewport()->installEventFilter(this);
  scroll_->setMinimumWidth(0);
  gutterColumn_->setFixedWidth(static_cast<int>(historyDayGutterWidth(gutterCollapsed_)));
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
      if (saved) setGutterCollapsed(wantCollapsed);
    });
  });
  // The scroll area and its column show the page's own fill.
  auto applyPalette = [this] {
    setPalette(theme_.palette());
    scroll_->viewport()->setAutoFillBackground(false);
    chronology_->setAutoFillBackground(false);
    update();
  };
  applyPalette();
  connect(&theme_, &LiveTheme::changed, this, applyPalette);

  storeObserver_ = store_->addObserver([this](DayStore::Field) { scheduleRebuild(); });
  minute_->setInterval(kDayPageMinuteMs);
  connect(minute_, &QTimer::timeout, this, &DayPageView::scheduleRebuild);

  gutter_->load([this](bool collapsed) { setGutterCollapsed(collapsed); });
}

DayPageView::~DayPageView() {
  rowsView_->setActivation(nullptr);
  store_->removeObserver(storeObserver_);
  store_->stopObserving();
}

void DayPageView::setDay(std::string day) {
  if (day == day_) return;
  day_ = std::move(day);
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
  // Until the store holds the page's day, there is nothing of it to show.
  if (!observing_ || store_->day() != day_) return;
  const std::int64_t now = nowMs_();
  const Calendar calendar = calendar_();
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
       store_->dayEvents(), store_->coverageAvailability(), next.isToday(), recording_});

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
  model_ = std::move(next);
  thread_ = std::move(thread);
  rows_ = std::move(rows);
  ++modelChanges_;
  apply();
  Q_EMIT modelChanged();
}

void DayPageView::apply() {
  const HistoryDayPageModel& model = *model_;
  strip_->setStrip(model.tabs, model.day, model.previousWeek, model.nextWeek);
  emptyCard_->setToday(model.isToday());
  emptyCard_->setVisible(!thread_.hasData());
  if (thread_.hasData()) {
    const Calendar calendar = calendar_();
    timeline_->setContent(historyThreadTimelineContent(
        *thread_.thread, [&calendar](std::int64_t ms) { return twelveHourClockText(ms, calendar); }));
  }
  // The timeline makes its row slot afresh when its entries change.
  if (QVBoxLayout* slot = timeline_->rowSlot(); slot != nullptr && slot->indexOf(rowsView_) < 0)
    slot->addWidget(rowsView_);
  rowsView_->setTopGap(rows_.empty() ? 0 : history_thread_layout::kItemSpacing);
  rowsView_->setRows(rows_);
  rowsView_->setVisible(timeline_->rowSlot() != nullptr && !rows_.empty());
  timeline_->setVisible(thread_.hasData());
  fitTimelineHeight();
  // Each part repaints itself when its content changed; the page's own fill
  // does not follow the model.
}

void DayPageView::setCardActivation(HistoryCardActivation* activation) {
  rowsView_->setActivation(activation != nullptr ? activation : recorded_.get());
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

void DayPageView::setGutterCollapsed(bool collapsed) {
  gutterCollapsed_ = collapsed;
  gutterControl_->setCollapsed(collapsed);
  gutterColumn_->setFixedWidth(static_cast<int>(historyDayGutterWidth(collapsed)));
  // The collapsed column is empty room, nothing to read.
  gutterColumn_->setAccessibleName(collapsed ? QString() : QStringLiteral("Insights"));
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
