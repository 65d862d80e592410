#pragma once

#include <QWidget>
#include <string>

#include "model/work/work_global_metrics.h"
#include "model/work/work_period_comparison.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_presentation.h"
#include "ui/worksummary/work_summary_stats.h"

class QLabel;

namespace orlune {

class ItemIconSource;
class WorkSummaryDaySections;
class WorkSummaryMixCard;
class WorkSummaryPlaceholder;
class WorkSummaryStatsRow;

// The body of the Insights page for one period: a placeholder while
// loading or after a failed read, else the headline row and either the
// sentence saying why there are no mix cards or the two mix cards
// (Activity Type first) under the note on pruned days, followed by the
// switches and continuity sections. It holds the cards'
// shared state and keeps it consistent with the figures.
class WorkGlobalSummaryView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    WorkGlobalMetrics metrics;
    WorkPeriodComparison comparison;
    bool hasLoaded = false;
    bool loadFailed = false;
    std::string today;
    bool operator==(const Inputs&) const = default;
  };

  explicit WorkGlobalSummaryView(LiveTheme& theme, QWidget* parent = nullptr);
  // The sources' site and application pictures (none: letters).
  void setIconSource(ItemIconSource* icons);

  // New figures or flags; the card state is reconciled when the figures or
  // the ready flag change (not on the first inputs).
  void setInputs(Inputs inputs);
  const Inputs& inputs() const { return inputs_; }

  const WorkSummaryPresentation::MixCardState& mixState() const { return mixState_; }
  WorkSummaryPresentation::SummaryPageState state() const { return state_; }
  WorkSummaryStatsRow* statsRow() const { return statsRow_; }
  WorkSummaryMixCard* mixCard(WorkSummaryPresentation::MixAxis axis) const;
  QLabel* message() const { return message_; }
  QLabel* footnote() const { return footnote_; }
  // The switches and continuity sections, shown under the mix cards.
  WorkSummaryDaySections* daySections() const { return daySections_; }
  WorkSummaryPlaceholder* placeholder() const;

 private:
  bool ready() const { return inputs_.hasLoaded && !inputs_.loadFailed; }
  void changeState(const WorkSummaryPresentation::MixCardState& next);
  void present();
  // Tab reads the summary top to bottom: the dial, each card's controls in
  // the card's own order, then the day charts.
  void orderTabStops();

  LiveTheme& theme_;
  Inputs inputs_;
  bool hasInputs_ = false;
  WorkSummaryPresentation::MixCardState mixState_;
  WorkSummaryPresentation::SummaryPageState state_ = WorkSummaryPresentation::SummaryPageState::loading;

  WorkSummaryPlaceholder* loading_;
  WorkSummaryPlaceholder* failed_;
  WorkSummaryStatsRow* statsRow_;
  QLabel* message_;
  QLabel* footnote_;
  WorkSummaryMixCard* workTypeCard_;
  WorkSummaryMixCard* categoryCard_;
  WorkSummaryDaySections* daySections_;
};

}  // namespace orlune
