#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_roster.h"
#include "model/work/stream_card_facts.h"
#include "model/work/work_item_icon.h"
#include "model/work/work_item_icons.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/stream_editing.h"
#include "ui/work/stream_item_log.h"
#include "ui/work/stream_item_removals.h"
#include "ui/work/stream_merge_history_notes.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace orlune {

class ControlPill;
class DesignationMenu;
class ItemIconSource;
class StreamItemLogView;
class StreamMergeHistoryView;
class StreamSummaryField;
class StreamTitleField;

// The page of one work stream, laid over the Streams roster: a header with
// the back control and the period pill, then the loading or failure text or
// a card with the stream's editable name and summary, its facts, what it
// counts as, its item log and its merge history. Every edit goes through
// the stream editing value; the page shows an edit in progress while it
// runs and keeps its other controls usable, and sees the result with the
// store's next snapshot. Its short-lived state (sort, unfolded rows,
// removals, notes) lives as long as the page: the host makes a new page for
// another stream. Main thread only.
class WorkStreamDetailPage : public QWidget {
  Q_OBJECT

 public:
  struct Data {
    std::optional<StreamSummary> stream;
    StreamCardFacts facts;
    std::vector<StreamMergeHistoryEntry> mergeHistory;
    std::map<std::string, StreamSummary> everyStream;  // names of merge counterparts
    WorkItemIcons itemIcons;
    StreamRosterPeriod period = StreamRosterPeriod::twoWeeks;
    bool hasLoaded = false;
    bool loadFailed = false;
  };
  // The members of a stream; `failed` when the read failed.
  using ReadMembers = std::function<void(std::int64_t streamID,
                                         std::function<void(const std::vector<StreamMember>&, bool failed)>)>;
  struct Actions {
    std::function<void()> back;
    std::function<void(StreamRosterPeriod)> selectPeriod;
    std::function<void(std::int64_t thingID)> openThing;
  };

  WorkStreamDetailPage(LiveTheme& theme, const Localizer& localizer, StreamEditing editing,
                       ReadMembers readMembers, ItemIconSource* icons, Actions actions,
                       QWidget* parent = nullptr);
  ~WorkStreamDetailPage() override;

  void setData(Data data);
  // Gives keyboard focus to an item's row in the item log on the next turn
  // after the row is listed (coming back from that item's page).
  void focusItemWhenListed(std::int64_t thingID);

  QToolButton* backControl() const { return back_; }
  ControlPill* periodPill() const { return pill_; }
  QLabel* bodyText() const { return bodyText_; }
  QLabel* progressText() const { return progress_; }
  StreamTitleField* titleField() const { return title_; }
  StreamSummaryField* summaryField() const { return summary_; }
  StreamItemLogView* itemLog() const { return log_; }
  StreamMergeHistoryView* mergeHistory() const { return history_; }
  DesignationMenu* countsAs() const { return countsAs_; }
  QScrollArea* scrollArea() const { return scroll_; }
  const StreamItemRemovals& removals() const { return removals_; }
  const std::set<std::int64_t>& expandedItems() const { return expanded_; }
  StreamItemLogSort sort() const { return sort_; }
  bool membersFailed() const { return membersFailed_; }
  const std::optional<std::int64_t>& streamID() const { return streamID_; }

 private:
  void rebuild();
  void rebuildLog();
  void rebuildHistory();
  void focusPendingItem();
  void refreshProgress();
  void readMembers();
  void remove(const WorkItemLogEntry& entry);
  void undoRemoval(const WorkItemLogEntry& entry);
  void undoMerge(const StreamMergeHistoryEntry& entry);

  LiveTheme& theme_;
  const Localizer& localizer_;
  StreamEditing editing_;
  ReadMembers readMembers_;
  ItemIconSource* icons_;
  Actions actions_;
  Data data_;
  std::optional<std::int64_t> streamID_;

  std::vector<StreamMember> members_;
  bool membersLoaded_ = false;
  bool membersFailed_ = false;
  StreamItemLogSort sort_;
  std::set<std::int64_t> expanded_;
  std::optional<std::int64_t> pendingItemFocus_;
  StreamItemRemovals removals_;
  StreamMergeHistoryNotes mergeNotes_;
  std::shared_ptr<WorkStreamDetailPage*> self_;

  QToolButton* back_;
  ControlPill* pill_;
  QScrollArea* scroll_;
  QWidget* content_;
  QLabel* bodyText_;
  QWidget* card_;
  StreamTitleField* title_ = nullptr;
  StreamSummaryField* summary_ = nullptr;
  QLabel* progress_;
  QLabel* facts_;
  DesignationMenu* countsAs_;
  StreamItemLogView* log_;
  StreamMergeHistoryView* history_;
};

}  // namespace orlune
