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
#include "model/day/recording_save_status.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/chronology/history_day_interaction_state.h"
#include "ui/history/day/history_day_page_model.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"

class QScrollArea;
class QLabel;
class QTimer;
class QVariantAnimation;

namespace orlune {

class DayStore;
class HistoryCardActivation;
class HistoryCardRowView;
class HistoryChronologyRowsView;
class HistoryDayCardActivation;
class HistoryDayDetailOverlayView;
class HistoryDayInteraction;
class HistoryInsightGutterView;
class ItemIconSource;
class HistoryActivityThreadTimelineView;
class HistoryDateStripView;
class HistoryEmptyDayCardView;
class HistoryInsightGutterControl;
class HistoryInsightGutterPreference;
class ThemeFontWarmUp;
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
  ItemIconSource* icons = nullptr;  // the cards' and the detail's app and site pictures; none: placeholders
  std::function<std::int64_t()> monotonicMs;  // the insight card's linger; none: the system's boot clock
};

// The day page: the date strip with the gutter control, the chronology
// column (the day's activity thread, or the empty-day card when the day has
// no activity) and the insight gutter column. It owns a day store of its
// own, observed while the page is shown, and builds its model at most once
// per event-loop turn (on store changes, live capture changes and every
// minute), repainting only when the model changed: a changed model shows,
// whole, on the turn after its build. The gutter's collapsed flag is read
// and stored off the main thread and changes only once the choice was
// stored.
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
  // While what is recorded cannot be saved: why (today's note says so).
  void setRecordingSaveStatus(std::optional<RecordingSaveStatus> status);
  void setCoverageReconciliation(LiveCoverageReconciliation reconciliation);

  // The model on screen; none before the store's first value.
  const std::optional<HistoryDayPageModel>& model() const { return model_; }
  // The chronology on screen (no data before the first value and for a day
  // without blocks).
  const HistoryActivityThreadPresentation& thread() const { return thread_; }
  // The chronology's stretch, meeting and note rows on screen.
  const std::vector<HistoryActivityThreadRow>& rows() const { return rows_; }
  // Where the cards' open, hover and focus requests go; none: the page's
  // interaction (`cardActivation`).
  void setCardActivation(HistoryCardActivation* activation);
  bool isGutterCollapsed() const { return gutterCollapsed_; }
  int modelChanges() const { return modelChanges_; }
  // How many times the page built its model from the store's values.
  int builds() const { return builds_; }
  DayStore& dayStore() { return *store_; }

  HistoryDateStripView* dateStrip() const { return strip_; }
  HistoryInsightGutterControl* gutterControl() const { return gutterControl_; }
  HistoryEmptyDayCardView* emptyDayCard() const { return emptyCard_; }
  HistoryActivityThreadTimelineView* timeline() const { return timeline_; }
  HistoryChronologyRowsView* chronologyRows() const { return rowsView_; }
  QWidget* chronologyColumn() const { return chronology_; }
  QWidget* gutterColumn() const { return gutterColumn_; }
  // Whether the gutter column's width is still moving to its new value.
  bool isGutterResizing() const;

  // The interaction shared by the chronology's cards, the gutter and the
  // detail overlay; the cards reach it through `cardActivation`.
  HistoryDayInteraction& interaction() { return *interaction_; }
  HistoryCardActivation& cardActivation();
  HistoryInsightGutterView* insightGutter() const { return gutterView_; }
  // The detail overlay while a detail is open or closing; none otherwise.
  HistoryDayDetailOverlayView* detailOverlay() const { return overlay_; }
  const std::optional<HistoryDayFocus>& focusedElement() const { return focusedElement_; }
  const HistoryDaySourceSnapshot& sourceSnapshot() const { return snapshot_; }
  // The chronology's card a detail anchor names; none when no card of it is
  // laid out.
  HistoryCardRowView* chronologyCard(const HistoryDayDetailAnchor& anchor) const;
  // The page asks its open detail to close, as Escape does.
  void requestDetailClose();

 Q_SIGNALS:
  // A day chosen on the page (a day of the strip or a week step).
  void daySelected(const QString& day);
  // The model on screen changed.
  void modelChanged();
  // A detail is shown (dim the navigation rail too) or closing (undim it).
  void detailScrimChanged(bool shown, bool closing);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startObserving();
  void scheduleRebuild();
  // Builds the model from the store's values; a changed one shows on the
  // next turn (applyPending).
  void rebuild();
  void applyPending();
  // The page's day is asked for and not read yet: the strip shows it at
  // once; the day shown before stays a moment, then "Loading activity…".
  void showLoading();
  void apply();
  // `animated`: the column's width moves with the theme's spring (at once
  // with reduce motion); the stored flag read at start is not animated.
  void setGutterCollapsed(bool collapsed, bool animated);
  void chooseDay(const QString& day);
  void fitTimelineHeight();
  void syncSnapshot();
  void followInteraction();
  void setFocusedElement(const std::optional<HistoryDayFocus>& focus);
  void moveFocus(const std::optional<HistoryDayFocus>& focus);
  std::optional<QRectF> sourceFrame(const HistoryDayDetailAnchor& anchor) const;
  void closeOverlay();
  std::function<QString(std::int64_t)> builtClockText();

  std::string day_;
  LiveTheme& theme_;
  std::function<Calendar()> calendar_;
  // The zone the shown model was built in. The cards' and the detail's clock
  // texts read it: asking the host's zone files for each text would cost a
  // look at them in every card's paint.
  Calendar builtCalendar_;
  std::function<std::int64_t()> nowMs_;
  HistorySelectionStore* anchors_;
  std::unique_ptr<DayStore> store_;
  std::unique_ptr<HistoryInsightGutterPreference> gutter_;
  HistoryDayPageModelBuilder builder_;
  std::optional<HistoryDayPageModel> model_;
  HistoryActivityThreadPresentation thread_;
  std::vector<HistoryActivityThreadRow> rows_;
  HistoryThreadTimelineContent timelineContent_;
  // A model built and not shown yet, with its chronology.
  struct PendingModel {
    HistoryDayPageModel model;
    HistoryActivityThreadPresentation thread;
    std::vector<HistoryActivityThreadRow> rows;
    HistoryThreadTimelineContent timeline;
  };
  std::optional<PendingModel> pending_;
  bool applyQueued_ = false;
  std::optional<LiveBlock> openBlock_;
  bool recording_ = false;
  LiveCoverageReconciliation reconciliation_ = LiveCoverageReconciliation::starting();
  bool gutterCollapsed_ = false;
  bool rebuildQueued_ = false;
  bool observing_ = false;
  int modelChanges_ = 0;
  int builds_ = 0;
  std::uint64_t storeObserver_ = 0;

  QTimer* minute_;
  QTimer* loadingDelay_;
  // Readies the fonts while the first day's blocks are read.
  ThemeFontWarmUp* fontWarmUp_;
  HistoryDateStripView* strip_;
  HistoryInsightGutterControl* gutterControl_;
  QScrollArea* scroll_;
  QWidget* chronology_;
  HistoryEmptyDayCardView* emptyCard_;
  QLabel* loading_;
  HistoryActivityThreadTimelineView* timeline_;
  HistoryChronologyRowsView* rowsView_;
  QWidget* gutterColumn_;
  QVariantAnimation* gutterSpring_;

  std::unique_ptr<HistoryDayInteraction> interaction_;
  std::unique_ptr<HistoryDayCardActivation> cardActivation_;
  std::uint64_t interactionObserver_ = 0;
  HistoryInsightGutterView* gutterView_;
  HistoryDayDetailOverlayView* overlay_ = nullptr;
  ItemIconSource* icons_;
  HistoryDaySourceSnapshot snapshot_;
  std::optional<HistoryDayFocus> focusedElement_;
  // While a detail's close completes: where focus returns.
  std::optional<HistoryDayFocus> closingFocus_;
};

}  // namespace orlune
