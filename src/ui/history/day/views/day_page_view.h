#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/live_block.h"
#include "model/day/day_coverage.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/day/history_day_page_model.h"

class QScrollArea;
class QTimer;

namespace orlune {

class DayStore;
class HistoryCardActivation;
class HistoryChronologyRowsView;
class HistoryRecordedCardActivation;
class ItemIconSource;
class HistoryActivityThreadTimelineView;
class HistoryDateStripView;
class HistoryEmptyDayCardView;
class HistoryInsightGutterControl;
class HistoryInsightGutterPreference;
class HistorySelectionStore;
class LiveTheme;
class SerialExecutor;
struct ValueObservationContext;

// What the day page needs of the application.
struct DayPageEnvironment {
  const ValueObservationContext& stores;  // the page's own day store observes through this
  LiveTheme& theme;
  std::function<Calendar()> calendar;
  std::function<std::int64_t()> nowMs;
  SerialExecutor* background = nullptr;      // the gutter flag's reads and writes; none: the caller's thread
  HistorySelectionStore* anchors = nullptr;  // every link of the page goes through it; none: links do nothing
  ItemIconSource* icons = nullptr;           // the cards' app and site pictures; none: initials
};

// The day page: the date strip with the gutter control, the chronology
// column (the day's activity thread, or the empty-day card when the day has
// no activity) and the insight gutter column. It owns a day store of its own, observed while the page is
// shown, and builds its model at most once per event-loop turn (on store
// changes, live capture changes and every minute), repainting only when the
// model changed. The gutter's collapsed flag is read and stored off the main
// thread and changes only once the choice was stored.
class DayPageView : public QWidget {
  Q_OBJECT

 public:
  DayPageView(std::string day, const DayPageEnvironment& environment, QWidget* parent = nullptr);
  ~DayPageView() override;

  // Another day on the same page: the same store, the same gutter state.
  void setDay(std::string day);
  const std::string& day() const { return day_; }

  // Capture's live state, forwarded as it changes.
  void setOpenBlock(std::optional<LiveBlock> block);
  void setOpenDegradedInterval(std::optional<DayCoverage::Interval> interval);
  void setPendingUnobservedIntervals(std::vector<DayCoverage::Interval> intervals);
  void setRecording(bool recording);
  void setCoverageReconciliation(LiveCoverageReconciliation reconciliation);

  // The model on screen; none before the store's first value.
  const std::optional<HistoryDayPageModel>& model() const { return model_; }
  // The chronology on screen (no data before the first value and for a day
  // without blocks).
  const HistoryActivityThreadPresentation& thread() const { return thread_; }
  // The chronology's stretch, meeting and note rows on screen.
  const std::vector<HistoryActivityThreadRow>& rows() const { return rows_; }
  // Where the cards' open, hover and focus requests go; until one is set
  // the page keeps them (`recordedActivation`).
  void setCardActivation(HistoryCardActivation* activation);
  const HistoryRecordedCardActivation& recordedActivation() const { return *recorded_; }
  bool isGutterCollapsed() const { return gutterCollapsed_; }
  int modelChanges() const { return modelChanges_; }
  DayStore& dayStore() { return *store_; }

  HistoryDateStripView* dateStrip() const { return strip_; }
  HistoryInsightGutterControl* gutterControl() const { return gutterControl_; }
  HistoryEmptyDayCardView* emptyDayCard() const { return emptyCard_; }
  HistoryActivityThreadTimelineView* timeline() const { return timeline_; }
  HistoryChronologyRowsView* chronologyRows() const { return rowsView_; }
  QWidget* chronologyColumn() const { return chronology_; }
  QWidget* gutterColumn() const { return gutterColumn_; }

 Q_SIGNALS:
  // A day chosen on the page (a day of the strip or a week step).
  void daySelected(const QString& day);
  // The model on screen changed.
  void modelChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startObserving();
  void scheduleRebuild();
  void rebuild();
  void apply();
  void setGutterCollapsed(bool collapsed);
  void chooseDay(const QString& day);
  void fitTimelineHeight();

  std::string day_;
  LiveTheme& theme_;
  std::function<Calendar()> calendar_;
  std::function<std::int64_t()> nowMs_;
  HistorySelectionStore* anchors_;
  std::unique_ptr<HistoryRecordedCardActivation> recorded_;
  std::unique_ptr<DayStore> store_;
  std::unique_ptr<HistoryInsightGutterPreference> gutter_;
  HistoryDayPageModelBuilder builder_;
  std::optional<HistoryDayPageModel> model_;
  HistoryActivityThreadPresentation thread_;
  std::vector<HistoryActivityThreadRow> rows_;
  std::optional<LiveBlock> openBlock_;
  bool recording_ = false;
  LiveCoverageReconciliation reconciliation_ = LiveCoverageReconciliation::starting();
  bool gutterCollapsed_ = false;
  bool rebuildQueued_ = false;
  bool observing_ = false;
  int modelChanges_ = 0;
  std::uint64_t storeObserver_ = 0;

  QTimer* minute_;
  HistoryDateStripView* strip_;
  HistoryInsightGutterControl* gutterControl_;
  QScrollArea* scroll_;
  QWidget* chronology_;
  HistoryEmptyDayCardView* emptyCard_;
  HistoryActivityThreadTimelineView* timeline_;
  HistoryChronologyRowsView* rowsView_;
  QWidget* gutterColumn_;
};

}  // namespace orlune
