#include "ui/work/views/work_global_summary_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <vector>

#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/work_summary_clock_view.h"
#include "ui/worksummary/views/work_summary_day_bars_card.h"
#include "ui/worksummary/views/work_summary_day_sections.h"
#include "ui/worksummary/views/work_summary_mix_card.h"
#include "ui/worksummary/views/work_summary_stats_row.h"

namespace orlune {

namespace P = WorkSummaryPresentation;

namespace {

// The Tab stops inside `container`, in its window's focus order.
std::vector<QWidget*> tabStopsInside(const QWidget& container) {
  std::vector<QWidget*> stops;
  QWidget* window = container.window();
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && container.isAncestorOf(w)) stops.push_back(w);
  }
  return stops;
}

}  // namespace

WorkGlobalSummaryView::WorkGlobalSummaryView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      loading_(new WorkSummaryPlaceholder(theme, P::PlaceholderPhase::loading, this)),
      failed_(new WorkSummaryPlaceholder(theme, P::PlaceholderPhase::failed, this)),
      statsRow_(new WorkSummaryStatsRow(theme, this)),
      message_(new QLabel(this)),
      footnote_(new QLabel(this)) {
  const auto callbacks = [this](P::MixAxis axis) {
    WorkSummaryMixCard::Callbacks c;
    c.onToggleExpanded = [this, axis] { changeState(mixState_.togglingExpanded(axis)); };
    c.onSelect = [this, axis](const std::string& label) { changeState(mixState_.selecting(axis, label)); };
    c.onBack = [this] { changeState(mixState_.goingBack()); };
    c.onToggleSources = [this] { changeState(mixState_.togglingSources()); };
    return c;
  };
  workTypeCard_ = new WorkSummaryMixCard(theme, callbacks(P::MixAxis::workType), this);
  categoryCard_ = new WorkSummaryMixCard(theme, callbacks(P::MixAxis::category), this);
  daySections_ = new WorkSummaryDaySections(theme, this);

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  stack->addWidget(loading_);
  stack->addWidget(failed_);
  // The headline row keeps 8 more below it.
  auto* statsBox = new QVBoxLayout;
  statsBox->setContentsMargins(0, 0, 0, 8);
  statsBox->addWidget(statsRow_);
  stack->addLayout(statsBox);
  const auto restyle = [this] {
    styleSummaryLabel(*message_, theme_.font(typography::body).font, summarySecondaryInk(theme_));
    styleSummaryLabel(*footnote_, theme_.font(typography::caption).font, summarySecondaryInk(theme_));
  };
  restyle();
  connect(&theme_, &LiveTheme::changed, this, restyle);
  message_->setWordWrap(true);
  footnote_->setWordWrap(true);
  stack->addWidget(message_);
  stack->addWidget(footnote_);
  stack->addWidget(workTypeCard_);
  stack->addWidget(categoryCard_);
  stack->addWidget(daySections_);
  stack->addStretch(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  present();
}

WorkSummaryMixCard* WorkGlobalSummaryView::mixCard(P::MixAxis axis) const {
  return axis == P::MixAxis::workType ? workTypeCard_ : categoryCard_;
}

void WorkGlobalSummaryView::setIconSource(ItemIconSource* icons) {
  workTypeCard_->setIconSource(icons);
  categoryCard_->setIconSource(icons);
}

WorkSummaryPlaceholder* WorkGlobalSummaryView::placeholder() const {
  if (state_ == P::SummaryPageState::failed) return failed_;
  if (state_ == P::SummaryPageState::loading) return loading_;
  return nullptr;
}

void WorkGlobalSummaryView::setInputs(Inputs inputs) {
  if (hasInputs_ && inputs == inputs_) return;
  const bool wasReady = ready();
  const bool metricsChanged = !hasInputs_ || !(inputs.metrics == inputs_.metrics);
  const bool first = !hasInputs_;
  inputs_ = std::move(inputs);
  hasInputs_ = true;
  if (!first && (metricsChanged || wasReady != ready())) {
    const P::MixCardState reconciled = P::reconciledMixState(mixState_, inputs_.metrics, ready());
    if (!(reconciled == mixState_)) mixState_ = reconciled;
  }
  present();
}

void WorkGlobalSummaryView::changeState(const P::MixCardState& next) {
  if (next == mixState_) return;
  mixState_ = next;
  present();
}

void WorkGlobalSummaryView::present() {
  state_ = P::summaryPageState(inputs_.hasLoaded, inputs_.loadFailed, inputs_.metrics);
  const bool shown = state_ == P::SummaryPageState::noUsableDetail || state_ == P::SummaryPageState::full;
  const bool full = state_ == P::SummaryPageState::full;
  loading_->setVisible(state_ == P::SummaryPageState::loading);
  failed_->setVisible(state_ == P::SummaryPageState::failed);
  statsRow_->setVisible(shown);
  if (shown) statsRow_->setMetrics(inputs_.metrics);
  const P::MixStatus status = P::mixStatus(inputs_.metrics);
  message_->setVisible(state_ == P::SummaryPageState::noUsableDetail);
  if (status.emptyReason) message_->setText(QString::fromStdString(P::emptyText(*status.emptyReason)));
  footnote_->setVisible(full && status.footnote.has_value());
  if (status.footnote) footnote_->setText(QString::fromStdString(*status.footnote));
  // The day sections stand only where the mix cards do: recorded time with
  // its detail kept.
  daySections_->setVisible(full);
  if (full) daySections_->setFigures(inputs_.metrics, inputs_.today);
  for (const P::MixAxis axis : P::kMixAxes) {
    WorkSummaryMixCard* card = mixCard(axis);
    card->setVisible(full);
    if (!full) continue;
    WorkSummaryMixCardInput input;
    input.axis = axis;
    input.buckets = axis == P::MixAxis::workType ? inputs_.metrics.workTypeMix : inputs_.metrics.categoryMix;
    input.totalMs = inputs_.metrics.retainedDetailMs;
    input.detail = P::selectedBucket(axis, inputs_.metrics, ready(), mixState_.selectedKey);
    input.isExpanded = mixState_.expandedAxes.contains(axis);
    input.showsAllSources = mixState_.showsAllSources;
    input.comparison = inputs_.comparison;
    card->setInput(input);
  }
  orderTabStops();
}

void WorkGlobalSummaryView::orderTabStops() {
  // Widgets made later (a card's rows as the figures arrive) join the end
  // of the window's focus chain; this puts them back in reading order.
  std::vector<QWidget*> chain{statsRow_->clock()->dial()};
  for (const WorkSummaryMixCard* card : {workTypeCard_, categoryCard_}) {
    const std::vector<QWidget*> stops = tabStopsInside(*card);
    chain.insert(chain.end(), stops.begin(), stops.end());
  }
  chain.push_back(daySections_->switchesChart());
  for (const P::ContinuityMeasure measure : P::kContinuityMeasures) {
    chain.push_back(daySections_->continuityChart(measure));
  }
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace orlune
