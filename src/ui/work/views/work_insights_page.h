#pragma once

#include <QWidget>
#include <functional>

#include "base/calendar.h"
#include "model/work/work_global_metrics.h"
#include "stores/work_roster_store.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/insights_list_model.h"

class QTimer;

namespace orlune {

class ControlPill;
class ItemIconSource;
class PinnedControlsPage;
class WorkGlobalSummaryView;

// The Insights page: the heading row with the period control pinned on
// top, the period's summary under it. The summary is rebuilt from the
// store's snapshot as it arrives and once a minute from the figures as of
// that minute and its day, without a read of its own. Main thread only.
class WorkInsightsPage : public QWidget {
  Q_OBJECT

 public:
  struct Dependencies {
    LiveTheme& theme;
    WorkRosterStore& store;
    // The period's figures as of an instant (today's brought up to it);
    // empty: the snapshot's as they stand.
    std::function<WorkGlobalMetrics(std::int64_t nowMs)> globalMetrics;
    std::function<std::int64_t()> nowMs;
    std::function<Calendar()> calendar;
    // The sources' site and application pictures; may be absent.
    ItemIconSource* icons = nullptr;
  };

  explicit WorkInsightsPage(Dependencies dependencies, QWidget* parent = nullptr);
  ~WorkInsightsPage() override;

  // One tick, as the minute timer runs it.
  void refresh();

  WorkGlobalSummaryView* summary() const { return summary_; }
  ControlPill* periodControl() const { return periodPill_; }
  PinnedControlsPage* frame() const { return frame_; }
  const InsightsTick& lastTick() const { return tick_; }

 protected:
  // The roster is followed only while the page is on screen; hidden, the
  // page leaves the store's changes and the minute's tick for its next show.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Refreshes now on screen; hidden, leaves it for the next show.
  void refreshWhenShown();
  Dependencies deps_;
  WorkRosterStore::ObserverId observer_ = 0;
  InsightsTick tick_;
  ControlPill* periodPill_;
  WorkGlobalSummaryView* summary_;
  PinnedControlsPage* frame_;
  QTimer* timer_;
  // Hidden after a show: what changed meanwhile waits for the next show.
  bool hidden_ = false;
  bool stale_ = false;
};

}  // namespace orlune
