#include "ui/worksummary/views/work_summary_day_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/theme/theme_tokens.h"
#include "ui/worksummary/views/summary_accessibility.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/work_summary_columns_layout.h"
#include "ui/worksummary/views/work_summary_day_bars_card.h"
#include "ui/worksummary/views/work_summary_day_figure_panel.h"
#include "ui/worksummary/work_summary_switches.h"

namespace orlune {

namespace P = WorkSummaryPresentation;

namespace {

// A chart-and-panel row: as short as its width lets it be; its height
// comes from the width it is given, never from the narrowest stacking.
class DayRow : public QWidget {
 public:
  using QWidget::QWidget;
  QSize minimumSizeHint() const override {
    return QSize(layout() != nullptr ? layout()->minimumSize().width() : 0, 0);
  }
};

WorkSummaryDayBarsInput switchesChartInput(const WorkGlobalMetrics& metrics, const std::string& today) {
  const P::SwitchDays days = P::switchDays(metrics);
  WorkSummaryDayBarsInput input;
  input.title = P::switchChartTitle();
  input.bars = P::switchBars(days.days);
  input.window = days.window;
  input.emptyLabel = P::switchEmptyLabel();
  input.isEmpty = P::switchChartIsEmpty(days.days);
  input.barFill = theme::blue;
  input.today = today;
  return input;
}

WorkSummaryDayFigureInput switchesFigureInput(const WorkGlobalMetrics& metrics) {
  const std::optional<std::int64_t> typical = P::typicalSwitchCount(metrics);
  return WorkSummaryDayFigureInput{P::typicalDayTitle(),
                                   P::typicalSwitchText(typical),
                                   WorkSummaryDayFigureInput::Style::count,
                                   P::switchUnit(typical),
                                   {},
                                   P::switchExplainer()};
}

WorkSummaryDayBarsInput continuityChartInput(P::ContinuityMeasure measure, const WorkGlobalMetrics& metrics,
                                             const std::string& today) {
  const P::ContinuityDays days = P::continuityDays(measure, metrics);
  WorkSummaryDayBarsInput input;
  input.title = P::continuityChartTitle(measure);
  input.bars = P::continuityBars(measure, days.days);
  input.window = days.window;
  input.emptyLabel = P::continuityEmptyLabel(measure);
  input.isEmpty = P::continuityChartIsEmpty(days.days);
  input.barFill = theme::blue;
  input.today = today;
  return input;
}

WorkSummaryDayFigureInput continuityFigureInput(P::ContinuityMeasure measure,
                                                const WorkGlobalMetrics& metrics) {
  return WorkSummaryDayFigureInput{P::typicalDayTitle(),
                                   P::typicalContinuityText(measure, metrics),
                                   WorkSummaryDayFigureInput::Style::duration,
                                   P::continuityUnit(measure),
                                   P::continuityFacts(measure, metrics.continuity),
                                   P::continuityExplainer(measure)};
}

}  // namespace

WorkSummaryDaySections::WorkSummaryDaySections(LiveTheme& theme, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      transitionsHeading_(new WorkSummaryHeading(this)),
      continuityHeading_(new WorkSummaryHeading(this)),
      continuityQualifier_(new QLabel(this)),
      switchesChart_(new WorkSummaryDayBarsCard(theme)),
      switchesFigure_(new WorkSummaryDayFigurePanel(theme)),
      sessionsChart_(new WorkSummaryDayBarsCard(theme)),
      sessionsFigure_(new WorkSummaryDayFigurePanel(theme)),
      runsChart_(new WorkSummaryDayBarsCard(theme)),
      runsFigure_(new WorkSummaryDayFigurePanel(theme)) {
  installSummaryAccessibility();
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  transitionsHeading_->setText(summaryText(P::transitionsHeading()));
  transitionsHeading_->setAccessibleName(transitionsHeading_->text());
  continuityHeading_->setText(summaryText(P::continuityHeading()));
  continuityHeading_->setAccessibleName(continuityHeading_->text());
  continuityQualifier_->setText(summaryText(P::continuityQualifier()));
  continuityQualifier_->setWordWrap(true);

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  stack->addWidget(transitionsHeading_);
  stack->addWidget(makeRow(0, switchesChart_, switchesFigure_));
  auto* continuityRow = new QHBoxLayout;
  continuityRow->setContentsMargins(0, 8, 0, 0);
  continuityRow->setSpacing(8);
  continuityRow->addWidget(continuityHeading_, 0, Qt::AlignBaseline);
  continuityRow->addWidget(continuityQualifier_, 1, Qt::AlignBaseline);
  stack->addLayout(continuityRow);
  stack->addWidget(makeRow(1, sessionsChart_, sessionsFigure_));
  stack->addWidget(makeRow(2, runsChart_, runsFigure_));
  restyle();
  connect(&theme_, &LiveTheme::changed, this, [this] { restyle(); });
}

QWidget* WorkSummaryDaySections::makeRow(int index, QWidget* chart, QWidget* figure) {
  auto* row = new DayRow(this);
  row->setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  row->setSizePolicy(policy);
  rows_[index] = new WorkSummaryColumnsLayout(WorkSummaryColumns{summaryTextScale(theme_), 0.5, 12, 0}, row);
  rows_[index]->setContentsMargins(0, 0, 0, 0);
  rows_[index]->addWidget(chart);
  rows_[index]->addWidget(figure);
  return row;
}

void WorkSummaryDaySections::restyle() {
  const QFont headline = theme_.font(typography::headline).font;
  styleSummaryLabel(*transitionsHeading_, headline, summaryPrimaryInk(theme_));
  styleSummaryLabel(*continuityHeading_, headline, summaryPrimaryInk(theme_));
  styleSummaryLabel(*continuityQualifier_, theme_.font(typography::caption).font,
                    summarySecondaryInk(theme_));
  for (WorkSummaryColumnsLayout* row : rows_) row->setTextScale(summaryTextScale(theme_));
}

WorkSummaryDayBarsCard* WorkSummaryDaySections::continuityChart(P::ContinuityMeasure measure) const {
  return measure == P::ContinuityMeasure::runs ? runsChart_ : sessionsChart_;
}

WorkSummaryDayFigurePanel* WorkSummaryDaySections::continuityFigure(P::ContinuityMeasure measure) const {
  return measure == P::ContinuityMeasure::runs ? runsFigure_ : sessionsFigure_;
}

void WorkSummaryDaySections::setFigures(const WorkGlobalMetrics& metrics, const std::string& today) {
  switchesChart_->setInput(switchesChartInput(metrics, today));
  switchesFigure_->setInput(switchesFigureInput(metrics));
  for (const P::ContinuityMeasure measure : P::kContinuityMeasures) {
    continuityChart(measure)->setInput(continuityChartInput(measure, metrics, today));
    continuityFigure(measure)->setInput(continuityFigureInput(measure, metrics));
  }
}

}  // namespace orlune
