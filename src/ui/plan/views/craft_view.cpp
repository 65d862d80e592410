#include "ui/plan/views/craft_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "calendar/calendar_name_directory.h"
#include "database/days/day_key.h"
#include "stores/plan_week_store.h"
#include "ui/components/views/empty_state_view.h"
#include "ui/plan/craft_action_list_model.h"
#include "ui/plan/craft_content_layout.h"
#include "ui/plan/craft_review_panel_model.h"
#include "ui/plan/craft_week_offset.h"
#include "ui/plan/craft_week_timeline.h"
#include "ui/plan/plan_week_content_model.h"
#include "ui/plan/views/craft_action_list.h"
#include "ui/plan/views/craft_controls_bar.h"
#include "ui/plan/views/craft_day_canvas.h"
#include "ui/plan/views/craft_notice_banner.h"
#include "ui/plan/views/craft_review_panel.h"
#include "ui/plan/views/craft_view_parts.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/plan/views/craft_weekday_selector.h"
#include "ui/plan/views/plan_labelling_host.h"
#include "ui/plan/views/plan_week_content_view.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr int kCraftPageInset = 20;
constexpr int kCraftWeekMinimumWidth = 624;

}  // namespace

CraftView::CraftView(LiveTheme& theme, const Localizer& localizer, Dependencies dependencies, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("craftView"));
  store_ = std::make_unique<CraftStore>(deps_.context, deps_.calendar, deps_.nowMs, StoreObservationHooks{},
                                        *deps_.calendarNames);
  store_->readFirstSnapshotInBackground();
  writes_ = std::make_unique<CraftPageWrites>(deps_.context.database, deps_.background,
                                              deps_.context.mainExecutor, deps_.logger, deps_.nowMs);
  CraftPageController::Dependencies controls{*store_, *writes_, deps_.planService, localizer_};
  controls.calendar = deps_.calendar;
  controls.nowMs = deps_.nowMs;
  controls.openCalendarSettings = deps_.openCalendarSettings;
  controls.openSystemCalendarSettings = deps_.openSystemCalendarSettings;
  controls.calendarSource = deps_.calendarSource;
  controls.logger = deps_.logger;
  controller_ = std::make_unique<CraftPageController>(std::move(controls));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CraftControlsBar::Actions header;
  header.previousWeek = [this] { controller_->previousWeek(); };
  header.nextWeek = [this] { controller_->nextWeek(); };
  header.changeFilter = [this](CraftCanvasFilter filter) { controller_->changeFilter(std::move(filter)); };
  controls_ = new CraftControlsBar(theme_, localizer_, std::move(header), this);
  column->addWidget(controls_);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page_ = new QWidget;
  auto* stack = new QVBoxLayout(page_);
  stack->setContentsMargins(kCraftPageInset, 0, kCraftPageInset, 24);
  stack->setSpacing(20);
  intro_ = craftLabel(theme_, typography::body, page_);
  intro_->hide();
  stack->addWidget(intro_);
  notice_ = new CraftNoticeBanner(theme_, page_);
  notice_->hide();
  stack->addWidget(notice_);
  unavailableHolder_ = new QWidget(page_);
  unavailableHolder_->setMinimumHeight(440);
  new QVBoxLayout(unavailableHolder_);
  unavailableHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  unavailableHolder_->hide();
  stack->addWidget(unavailableHolder_);

  week_ = new QWidget(page_);
  weekLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, week_);
  weekLayout_->setContentsMargins(0, 0, 0, 0);
  weekLayout_->setSpacing(12);
  main_ = new QWidget(week_);
  auto* mainColumn = new QVBoxLayout(main_);
  mainColumn->setContentsMargins(0, 0, 0, 0);
  mainColumn->setSpacing(24);
  selector_ = new CraftWeekdaySelector(
      theme_, localizer_, [this](std::string day) { controller_->selectDay(std::move(day)); }, main_);
  mainColumn->addWidget(selector_);
  canvas_ = new CraftWeekCanvas(theme_, localizer_, main_);
  canvas_->setMinimumWidth(kCraftWeekMinimumWidth);
  mainColumn->addWidget(canvas_);
  dayCanvas_ = new CraftDayCanvas(theme_, localizer_, main_);
  mainColumn->addWidget(dayCanvas_);
  mainColumn->addStretch(1);
  weekLayout_->addWidget(main_, 1, Qt::AlignTop);
  side_ = new QWidget(week_);
  auto* sideColumn = new QVBoxLayout(side_);
  sideColumn->setContentsMargins(0, 0, 0, 0);
  sideColumn->setSpacing(24);
  CraftReviewPanel::Actions review;
  review.choose = [this](const CraftReviewGroupModel& group, CraftProposalChoice choice) {
    controller_->choose(group, choice);
  };
  review.moveCursor = [this](std::int64_t index) { controller_->moveCursor(index); };
  review.finish = [this] { controller_->finish(); };
  review_ = new CraftReviewPanel(theme_, localizer_, std::move(review), side_);
  actions_ = new CraftActionList(
      theme_, localizer_, [this](std::int64_t id) { controller_->retryWrite(id); }, side_);
  // The plan-label chart comes first; without a review it is the column's
  // only part.
  chart_ = new PlanLabelChartView(theme_, localizer_, side_);
  chart_->setFolding(chartFolding());
  sideColumn->addWidget(chart_);
  sideColumn->addWidget(review_);
  sideColumn->addWidget(actions_);
  sideColumn->addStretch(1);
  weekLayout_->addWidget(side_, 0, Qt::AlignTop);
  week_->hide();
  stack->addWidget(week_);
  pastWeek_ = new PlanWeekContentView(
      theme_, localizer_,
      [this](std::string day) {
        pastSelectedDay_ = std::move(day);
        pastModelStale_ = true;
        scheduleRender();
      },
      page_);
  pastWeek_->setChartFolding(chartFolding());
  pastWeek_->hide();
  stack->addWidget(pastWeek_);
  if (deps_.planWeek != nullptr) {
    deps_.planWeek->readFirstSnapshotInBackground();
    pastWeekObserver_ = deps_.planWeek->addObserver([this](PlanWeekStore::Field) {
      pastModelStale_ = true;
      scheduleRender();
    });
  }
  stack->addStretch(1);
  scroll_->setWidget(page_);
  column->addWidget(scroll_, 1);

  if (deps_.derivedDays != nullptr && deps_.background != nullptr) {
    PlanLabellingHost::Dependencies labelling{deps_.context.database, *deps_.background,
                                              deps_.context.mainExecutor, *deps_.derivedDays};
    labelling.calendar = deps_.calendar;
    labelling.nowMs = deps_.nowMs;
    labelling.logger = deps_.logger;
    labelling_ = std::make_unique<PlanLabellingHost>(theme_, localizer_, std::move(labelling), this);
    canvas_->setLabelling(labelling_.get());
    dayCanvas_->setLabelling(labelling_.get());
    pastWeek_->setLabelling(labelling_.get());
  }

  applyBackground();
  connect(&theme_, &LiveTheme::changed, this, [this] {
    applyBackground();
    canvas_->invalidatePictures();
  });
  controller_->setOnChange([this] { scheduleRender(); });
  render();
}

CraftView::~CraftView() {
  controller_->setOnChange({});
  store_->stop();
  if (deps_.planWeek != nullptr) {
    if (pastWeekObserver_) deps_.planWeek->removeObserver(*pastWeekObserver_);
    deps_.planWeek->cancel();
  }
}

PlanLabelChartFolding CraftView::chartFolding() {
  // One stored setting for every chart of the page: folding one folds all.
  PlanLabelChartFolding folding;
  folding.collapsed = [this] { return controller_->chartCollapsed(); };
  folding.setCollapsed = [this](bool collapsed) {
    controller_->setChartCollapsed(collapsed);
    if (chart_ != nullptr) chart_->refreshFolding();
    if (pastWeek_ != nullptr) pastWeek_->chart()->refreshFolding();
  };
  return folding;
}

void CraftView::followPastWeek() {
  if (deps_.planWeek == nullptr) return;
  const auto& page = controller_->presentation();
  if (controller_->weekOffset() < 1 && isVisible() && !page.controls.weekLabel.empty()) {
    const std::string start = craftWeekStartDay(deps_.nowMs(), deps_.calendar(), controller_->weekOffset());
    if (!deps_.planWeek->isObserving() || deps_.planWeek->snapshot().weekStart != start) {
      deps_.planWeek->observe(start);
    }
  } else if (deps_.planWeek->isObserving()) {
    deps_.planWeek->cancel();
  }
}

void CraftView::renderPastWeek(const CraftPagePresentation& page, int width) {
  (void)page;
  const bool shows = deps_.planWeek != nullptr && controller_->weekOffset() < 1;
  followPastWeek();
  // A week not read yet shows nothing rather than an empty grid.
  pastWeek_->setVisible(shows && deps_.planWeek->hasLoadedSnapshot());
  if (!shows || !deps_.planWeek->hasLoadedSnapshot()) return;
  const PlanWeekSnapshot& snapshot = deps_.planWeek->snapshot();
  if (pastModelStale_ || pastModelWeek_ != snapshot.weekStart) {
    pastModelStale_ = false;
    if (pastModelWeek_ != snapshot.weekStart) pastSelectedDay_.clear();
    pastModelWeek_ = snapshot.weekStart;
    auto model = PlanWeekContentModel::make(snapshot, deps_.calendar(), localizer_);
    // The narrow page shows today in this week, Monday in another, and
    // that day's button carries the selection.
    if (planWeekShownDay(model.days, pastSelectedDay_) == nullptr ||
        planWeekShownDay(model.days, pastSelectedDay_)->day != pastSelectedDay_) {
      const std::string today = dayKey(deps_.nowMs(), deps_.calendar());
      const CraftCanvasDayModel* shown = planWeekShownDay(model.days, today);
      pastSelectedDay_ = shown != nullptr ? shown->day : std::string();
    }
    pastWeek_->setModel(std::move(model), pastSelectedDay_);
  }
  if (labelling_) labelling_->setContent(snapshot.labels, pastWeek_->model().calendarOptions);
  pastWeek_->chart()->refreshFolding();
  pastWeek_->arrange(width);
}

void CraftView::applyBackground() {
  QPalette palette = page_->palette();
  palette.setColor(QPalette::Window, theme_.color(theme::contentFill));
  page_->setPalette(palette);
  page_->setAutoFillBackground(true);
  scroll_->viewport()->setPalette(palette);
  // Every label and button below takes the theme's colours.
  QPalette own = theme_.palette();
  own.setColor(QPalette::Window, theme_.color(theme::contentFill));
  setPalette(own);
  setAutoFillBackground(true);
  craftSetLabelColor(intro_,
                     theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast)));
}

void CraftView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  controller_->appeared();
  scheduleRender();
}

void CraftView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  controller_->disappeared();
  if (deps_.planWeek != nullptr) deps_.planWeek->cancel();
}

void CraftView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scheduleRender();
}

void CraftView::scheduleRender() {
  if (renderPending_) return;
  renderPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (renderPending_) render();
  });
}

void CraftView::renderNow() {
  if (renderPending_) render();
}

void CraftView::render() {
  renderPending_ = false;
  ++renders_;
  const auto& page = controller_->presentation();
  const auto& model = controller_->model();
  const int width = std::max(0, scroll_->viewport()->width() - 2 * kCraftPageInset);
  renderPastWeek(page, width);
  if (deps_.planWeek != nullptr && controller_->weekOffset() < 1) {
    // This week and past weeks filter by the calendars they hold.
    const PlanWeekContentModel& week = pastWeek_->model();
    const std::string start = craftWeekStartDay(deps_.nowMs(), deps_.calendar(), controller_->weekOffset());
    controls_->setModel(craftShownWeekControls(page.controls, start, week, localizer_), week.filter);
  } else {
    controls_->setModel(page.controls, model.filter);
  }

  intro_->setVisible(page.introText.has_value());
  if (page.introText) intro_->setText(QString::fromStdString(*page.introText));
  notice_->setVisible(page.notice.has_value());
  if (page.notice) notice_->setPresentation(*page.notice);

  const bool unavailable = page.body == CraftPagePresentation::Body::unavailable && page.unavailable;
  if (!unavailable) {
    shownUnavailable_.reset();
    if (unavailable_ != nullptr) {
      unavailable_->deleteLater();
      unavailable_ = nullptr;
    }
  } else if (shownUnavailable_ != page.unavailable) {
    shownUnavailable_ = page.unavailable;
    if (unavailable_ != nullptr) unavailable_->deleteLater();
    EmptyStateView::Content content;
    content.title = QString::fromStdString(page.unavailable->title);
    content.description = QString::fromStdString(page.unavailable->message);
    content.symbol = page.unavailable->symbol;
    if (page.unavailable->actionTitle && page.unavailable->action) {
      content.actionTitle = QString::fromStdString(*page.unavailable->actionTitle);
      content.action = [this, action = *page.unavailable->action] { controller_->perform(action); };
    }
    unavailable_ = new EmptyStateView(theme_, std::move(content), unavailableHolder_);
    unavailableHolder_->layout()->addWidget(unavailable_);
  }
  unavailableHolder_->setVisible(unavailable);

  const bool showsWeek = page.body == CraftPagePresentation::Body::week;
  week_->setVisible(showsWeek);
  if (!showsWeek) return;
  const auto layout = craftContentLayout(width, page.showsReview, CraftContentRenderingMode::production,
                                         model.labelChart.has_value());
  // From 960 points the week canvas with the side column (or the chart)
  // beside it; below, the weekday selector over one day, the side column
  // beside it or under, the chart under it.
  const bool wide = layout.kind == CraftContentLayout::Kind::wide;
  const bool column = layout.showsSideColumn || layout.chart != CraftContentLayout::Chart::none;
  const bool beside = column && layout.columnBeside;
  weekLayout_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  side_->setVisible(column);
  if (beside) {
    side_->setFixedWidth(static_cast<int>(layout.columnWidth));
  } else {
    side_->setMinimumWidth(0);
    side_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  week_->setMinimumHeight(static_cast<int>(
      std::max(620.0, model.estimatedHeight(false, page.showsReview, static_cast<double>(width)))));
  canvas_->setVisible(wide);
  canvas_->setMinimumWidth(wide ? kCraftWeekMinimumWidth : 0);
  selector_->setVisible(!wide);
  dayCanvas_->setVisible(!wide && !model.days.empty());
  canvas_->setContent(CraftWeekCanvasContent::of(model));
  if (labelling_) labelling_->setContent(store_->snapshot().planLabels, model.calendarOptions);
  if (!wide) {
    selector_->setDays(model.days, page.selectedDay);
    if (const CraftCanvasDayModel* day = planWeekShownDay(model.days, page.selectedDay)) {
      dayCanvas_->setDay(*day, CraftWeekTimeline::kDayTimedMinimum);
    }
  }
  chart_->setVisible(model.labelChart.has_value());
  if (model.labelChart) chart_->setModel(*model.labelChart);
  chart_->refreshFolding();

  const bool committed = model.mode.kind == CraftReviewMode::Kind::committed;
  review_->setVisible(page.showsReview && !committed);
  actions_->setVisible(page.showsReview && committed);
  if (committed) {
    actions_->setModel(craftActionListModel(model, localizer_));
  } else {
    auto panel = craftReviewPanelModel(model.reviewGroups, craftClampedCursor(model), model.finishState,
                                       craftAllChoicesSettled(model), localizer_);
    if (!page.reviewActions) {
      panel.offersChoice = false;
      panel.previousEnabled = panel.nextEnabled = panel.finishEnabled = false;
    }
    const bool screenReader = panel.failureMessage.has_value() && deps_.screenReaderActive();
    review_->setModel(std::move(panel), screenReader);
  }
}

}  // namespace orlune
