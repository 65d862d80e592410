#include "ui/work/views/work_insights_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/components/views/control_pill.h"
#include "ui/components/views/pinned_controls_page.h"
#include "ui/work/views/work_global_summary_view.h"
#include "ui/work/work_period_control_model.h"

namespace orlune {

WorkInsightsPage::WorkInsightsPage(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(std::move(dependencies)), timer_(new QTimer(this)) {
  setAccessibleName(QStringLiteral("Insights"));
  QStringList labels;
  for (const StreamRosterPeriod period : kAllStreamRosterPeriods) {
    labels << QString::fromStdString(streamRosterPeriodTitle(period));
  }
  auto* heading = new QWidget;
  auto* headingRow = new QHBoxLayout(heading);
  headingRow->setContentsMargins(0, 0, 0, 0);
  headingRow->setSpacing(12);
  headingRow->addStretch(1);
  // The period pill of the Work pages: the five periods, titled as the
  // Streams page titles them.
  periodPill_ = new ControlPill(deps_.theme, labels, workPeriodIndex(deps_.store.period()), heading);
  periodPill_->setIcon(IconGlyph::clockFading);
  periodPill_->setAccessibleDescription(QStringLiteral("Period"));
  headingRow->addWidget(periodPill_, 0, Qt::AlignVCenter);
  connect(periodPill_, &ControlPill::chosen, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAllStreamRosterPeriods))) return;
    deps_.store.observe(kAllStreamRosterPeriods[index]);
  });

  summary_ = new WorkGlobalSummaryView(deps_.theme);
  summary_->setIconSource(deps_.icons);
  frame_ = new PinnedControlsPage(true, heading, summary_, this);
  // The heading row spans the page, so the pill sits at its right end.
  frame_->controlsRow()->layout()->setAlignment(heading, Qt::AlignBottom);
  heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Tab goes from the period control straight to the cards; the area
  // still scrolls to whichever of them takes focus.
  if (frame_->scrollArea() != nullptr) frame_->scrollArea()->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame_);

  observer_ = deps_.store.addObserver([this](WorkRosterStore::Field field) {
    switch (field) {
      case WorkRosterStore::Field::period:
        periodPill_->setSelected(workPeriodIndex(deps_.store.period()));
        break;
      case WorkRosterStore::Field::snapshot:
      case WorkRosterStore::Field::hasLoaded:
      case WorkRosterStore::Field::loadFailed:
        refreshWhenShown();
        break;
      default:
        break;
    }
  });
  timer_->setInterval(kInsightsTickMs);
  connect(timer_, &QTimer::timeout, this, &WorkInsightsPage::refreshWhenShown);
  timer_->start();
  // The page reads the period ending today, with its Insights figures.
  tick_ = insightsTick(static_cast<double>(deps_.nowMs()), deps_.calendar());
  deps_.store.observe(std::nullopt, tick_.today, true);
  refresh();
}

WorkInsightsPage::~WorkInsightsPage() { deps_.store.removeObserver(observer_); }

void WorkInsightsPage::refreshWhenShown() {
  if (hidden_) {
    stale_ = true;
  } else {
    refresh();
  }
}

void WorkInsightsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  hidden_ = false;
  if (std::exchange(stale_, false)) refresh();
  // Back on screen after the window was closed: catch up.
  if (!deps_.store.isObserving()) deps_.store.observe(std::nullopt, tick_.today, true);
}

void WorkInsightsPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  hidden_ = true;
  deps_.store.stopObserving();
}

void WorkInsightsPage::refresh() {
  const std::string previousDay = tick_.today;
  tick_ = insightsTick(static_cast<double>(deps_.nowMs()), deps_.calendar());
  const WorkRosterSnapshot& snapshot = deps_.store.snapshot();
  WorkGlobalSummaryView::Inputs inputs;
  inputs.metrics = deps_.globalMetrics ? deps_.globalMetrics(tick_.nowMs) : snapshot.globalMetrics;
  inputs.comparison = snapshot.periodComparison;
  inputs.hasLoaded = deps_.store.hasLoaded();
  inputs.loadFailed = deps_.store.loadFailed();
  inputs.today = tick_.today;
  summary_->setInputs(std::move(inputs));
  // Past midnight the store's read follows the new day; the summary
  // already shows the minute's figures meanwhile.
  if (!previousDay.empty() && previousDay != tick_.today) {
    QTimer::singleShot(0, this, [this] { deps_.store.observe(std::nullopt, tick_.today, true); });
  }
}

}  // namespace orlune
