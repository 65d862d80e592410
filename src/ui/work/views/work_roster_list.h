#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/localization.h"
#include "model/work/work_roster_search_texts.h"
#include "model/work/work_roster_snapshot.h"
#include "ui/work/views/work_roster_card.h"
#include "ui/work/work_period_control_model.h"
#include "ui/work/work_roster_focus.h"
#include "ui/work/work_roster_list_model.h"
#include "ui/work/work_roster_search_index.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orlune {

class ControlPill;
class LiveTheme;
class WorkRosterSearchField;

// The Streams page while no stream is open: a pinned header row (the first
// section's title or the stopped disclosure, the search box, the sort and
// period pills) over the cards of the chosen period, the active ones first
// and the stopped ones behind their disclosure, or while searching the
// matching streams in two sections. The search runs over the snapshot at
// every keystroke, over texts folded once beside the snapshot (by the store,
// off the main thread). The list shares the store's snapshot rather than
// copying it. The list is filled lazily: only the cards in view (and half a
// view either side) exist as widgets, made as they scroll in and dropped as
// they scroll out, so keyboard focus, Tab and screen readers meet real
// cards; only those cards are measured, the others hold an estimated place
// until they come near, and as measured heights replace estimates the card
// at the top of the view stays where it is. The list keeps its query, sort
// and disclosure for as long as it lives. Main thread only.
class WorkRosterList : public QWidget {
  Q_OBJECT

 public:
  WorkRosterList(LiveTheme& theme, const Localizer& localizer, StreamRosterPeriod period,
                 QWidget* parent = nullptr);
  ~WorkRosterList() override;

  // The store's state, its snapshot shared with the texts folded for
  // searching it (none: folded here); unchanged data renders nothing again.
  void setData(std::shared_ptr<const WorkRosterSnapshot> snapshot,
               std::shared_ptr<const WorkRosterSearchTexts> searchTexts, StreamRosterPeriod period,
               bool hasLoaded, bool loadFailed);
  // The same from a snapshot of the caller's own (copied).
  void setData(const WorkRosterSnapshot& snapshot, StreamRosterPeriod period, bool hasLoaded,
               bool loadFailed);

  const WorkRosterListModel& model() const { return model_; }
  WorkRosterSearchField* searchField() const { return search_; }
  QToolButton* stoppedDisclosure() const { return disclosure_; }
  ControlPill* sortPill() const { return sortPill_; }
  ControlPill* periodPill() const { return periodPill_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The card of a stream, if it is shown and in view (made).
  WorkRosterCard* card(const std::string& anchorKey) const;
  // The cards made, top to bottom.
  std::vector<WorkRosterCard*> shownCards() const;
  // The card that has keyboard focus, as a focus target.
  std::optional<WorkRosterFocus> focus() const;
  // Moves keyboard focus to a stream's card, scrolling it into view
  // (nothing when it is not shown).
  bool focusCard(const std::string& anchorKey);

  void setQuery(const QString& query);
  void setSort(WorkRosterSort sort);
  void setShowsStopped(bool shows);
  bool showsStopped() const { return showsStopped_; }

 Q_SIGNALS:
  void streamOpened(const orlune::StreamSummary& stream);
  void periodChosen(orlune::StreamRosterPeriod period);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One place in the content, top to bottom: a card or a widget of its own
  // (a title, a match line, the stopped disclosure, an empty state).
  struct Entry {
    const StreamSummary* stream = nullptr;  // a card
    QWidget* widget = nullptr;
    int spacingBefore = 0;
    bool leading = false;  // the widget at its own width, on the leading edge
    int maxWidth = 0;      // the widget no wider than this (0: any)
    int top = 0;
    int height = 0;
    bool measured = false;  // a card's height, measured rather than estimated
  };
  struct MeasuredHeight {
    int width = -1;
    int height = 0;
  };

  void render();
  void renderHeader();
  void renderContent();
  void relayout();
  // Sets each entry's top from the heights, and the content's height.
  void place();
  // Measures the cards near the view whose heights were estimated; whether
  // any height changed.
  bool measureNearView();
  void fill();
  void orderTabs();
  void ensureEntryVisible(std::size_t index);
  std::optional<std::size_t> entryOf(const std::string& anchorKey) const;
  WorkRosterCard::Content contentFor(const StreamSummary& stream) const;
  int cardHeight(const StreamSummary& stream, int width);
  WorkRosterCard* cardFor(const StreamSummary& stream);
  QWidget* sectionTitle(const QString& text);
  void followFocus(QWidget* old, QWidget* now);

  LiveTheme& theme_;
  const Localizer& localizer_;
  std::shared_ptr<const WorkRosterSnapshot> snapshot_ = std::make_shared<const WorkRosterSnapshot>();
  StreamCardFacts noFacts_;
  std::vector<WorkRosterActivity> noActivity_;
  bool hasLoaded_ = false;
  bool loadFailed_ = false;
  WorkPeriodControlModel period_;
  QString query_;
  WorkRosterSort sort_ = WorkRosterSort::time;
  bool showsStopped_ = false;
  WorkRosterListModel model_;

  QWidget* titleHolder_;
  QVBoxLayout* titleLayout_;
  QWidget* headerTitle_ = nullptr;
  QToolButton* disclosure_;
  WorkRosterSearchField* search_;
  ControlPill* sortPill_;
  ControlPill* periodPill_;
  QScrollArea* scroll_;
  QWidget* content_;
  std::vector<Entry> entries_;
  std::vector<QWidget*> transient_;
  std::map<std::int64_t, QPointer<WorkRosterCard>> cards_;
  // Cards not made yet are measured on this one, never shown.
  std::unique_ptr<WorkRosterCard> measure_;
  std::map<std::int64_t, MeasuredHeight> heights_;
  WorkRosterSearchIndex searchIndex_;
  int laidOutWidth_ = -1;
  int laidOutInner_ = 1;
  // The height given to cards not measured yet.
  int estimatedHeight_ = 0;
  bool filling_ = false;
  QMetaObject::Connection focusConnection_;
};

}  // namespace orlune
