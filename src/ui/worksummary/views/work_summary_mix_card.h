#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/work/work_period_comparison.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_presentation.h"

class QLabel;
class QVBoxLayout;

namespace orlune {

class ItemIconSource;
class WorkSummaryBucketHeading;
class WorkSummaryMixRow;
class WorkSummarySourceRow;
class WorkSummaryStripView;
class WorkSummaryTextButton;

// What a mix card shows: the axis's buckets against the retained time,
// the open bucket (none: the rows), whether every row or every source is
// shown, and the comparison with earlier windows.
struct WorkSummaryMixCardInput {
  WorkSummaryPresentation::MixAxis axis = WorkSummaryPresentation::MixAxis::workType;
  std::vector<WorkGlobalMixBucket> buckets;
  std::int64_t totalMs = 0;
  std::optional<WorkGlobalMixBucket> detail;
  bool isExpanded = false;
  bool showsAllSources = false;
  WorkPeriodComparison comparison;
  bool operator==(const WorkSummaryMixCardInput&) const = default;
};

// The card of one mix: heading with the comparison caption, the share
// strip, the leading rows (or all of them) and the reveal control; an open
// bucket shows its detail with a back control instead. Every change goes
// through the callbacks; the card keeps only where keyboard focus goes
// next when the rows and the detail swap.
class WorkSummaryMixCard : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void()> onToggleExpanded;
    std::function<void(const std::string& label)> onSelect;
    std::function<void()> onBack;
    std::function<void()> onToggleSources;
  };

  WorkSummaryMixCard(LiveTheme& theme, Callbacks callbacks, QWidget* parent = nullptr);
  void setInput(const WorkSummaryMixCardInput& input);
  // Where the sources' site and application pictures come from (none: the
  // letter placeholders). Set before the first detail opens.
  void setIconSource(ItemIconSource* icons) { icons_ = icons; }
  const WorkSummaryMixCardInput& input() const { return input_; }

  // For tests and the page: the controls as they stand.
  const std::vector<WorkSummaryMixRow*>& rows() const { return rows_; }
  WorkSummaryTextButton* revealControl() const { return reveal_; }
  WorkSummaryTextButton* backControl() const { return back_; }
  WorkSummaryBucketHeading* detailHeading() const { return detailHeading_; }
  const std::vector<WorkSummarySourceRow*>& sourceRows() const { return sources_; }
  WorkSummaryTextButton* sourcesRevealControl() const { return sourcesReveal_; }
  WorkSummaryStripView* strip() const { return strip_; }
  QString caption() const;
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void restyle();
  void rebuild();
  void showOverview();
  void showDetail();
  void activateRow(const std::string& label);
  void activateBack();
  bool focusIsInside() const;

  LiveTheme& theme_;
  Callbacks callbacks_;
  WorkSummaryMixCardInput input_;
  bool built_ = false;
  std::optional<std::string> shownDetail_;
  // Where focus goes once the rows and the detail have swapped: the back
  // control (nothing) or a row (its label).
  struct PendingFocus {
    std::optional<std::string> rowLabel;
  };
  std::optional<PendingFocus> pendingFocus_;

  QWidget* overview_;
  QLabel* title_;
  QLabel* caption_;
  WorkSummaryStripView* strip_;
  QVBoxLayout* rowsLayout_;
  std::vector<WorkSummaryMixRow*> rows_;
  WorkSummaryTextButton* reveal_;

  QWidget* detailView_;
  WorkSummaryTextButton* back_;
  WorkSummaryBucketHeading* detailHeading_;
  QVBoxLayout* sourcesLayout_;
  std::vector<WorkSummarySourceRow*> sources_;
  WorkSummaryTextButton* sourcesReveal_;
  ItemIconSource* icons_ = nullptr;
};

}  // namespace orlune
