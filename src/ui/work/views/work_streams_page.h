#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "base/localization.h"
#include "stores/work_roster_store.h"
#include "ui/shell/views/page_host.h"
#include "ui/work/stream_editing.h"
#include "ui/work/work_roster_route.h"

class QTimer;
class QToolButton;

namespace orlune {

class ItemIconSource;
class LiveTheme;
class WorkRosterList;
class WorkStreamDetailPage;

// The Streams page of the main window: keeps the roster store reading the
// period that ends today (the period itself is shared with every Work
// page), shows the roster list, and while a stream is open lays the stream
// page (the stream's own page) over the list, which keeps its query, sort, disclosure and scroll
// place hidden underneath. It remembers the last stream shown for the open
// route while the store reloads, and moves keyboard focus to the stream
// layer's back control when a stream was opened from its focused card, and
// back to that card (or the surviving stream's card after a merge) when the
// roster returns, each on the next turn of the event loop. The UI thread
// never waits for a read: the store reads off it. Main thread only.
class WorkStreamsPage : public QWidget, public PageHostRootFollower {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const StreamSummary&)> openStream;  // selects the stream's page
    std::function<void()> back;                            // returns to the roster
    std::function<void(std::int64_t)> openThing;           // a thing's page, from the item log
  };

  WorkStreamsPage(LiveTheme& theme, const Localizer& localizer, WorkRosterStore& store, std::string day,
                  std::optional<std::string> openAnchorKey, Actions actions,
                  std::function<std::string()> today = {}, QWidget* parent = nullptr);
  ~WorkStreamsPage() override;

  bool followRootChoice(const PageHostRootChoice& choice) override;
  // Follows the store no more: the page is on its way out.
  void leaveRoot() override;
  // The stream edits of the stream page (inert until set) and where its
  // item icons come from.
  void setStreamEditing(StreamEditing editing, ItemIconSource* icons = nullptr);
  // The route: the open stream's anchor key, or none for the roster.
  void setOpenAnchorKey(std::optional<std::string> anchorKey);
  // Today's day key; a new day re-reads with it as the period's end.
  void setDay(std::string day);
  // Coming back from an item's page opened from the open stream's item
  // log: keyboard focus returns to that item's row once it is listed.
  void returnFocusToItem(std::int64_t thingID);

  WorkRosterList* list() const { return list_; }
  QWidget* streamLayer() const { return streamLayer_; }
  // The stream page's back control and the stream page itself, none until
  // a stream first opens.
  QToolButton* backControl() const;
  WorkStreamDetailPage* detailPage() const { return detail_; }
  const WorkRosterRoute& route() const { return route_; }
  const std::optional<std::string>& openAnchorKey() const { return openAnchorKey_; }
  // The stream the stream layer shows, if any.
  std::optional<StreamSummary> shownStream() const;
  WorkRosterReadKey readKey() const { return {day_, false}; }

 protected:
  // The roster is followed only while the page is on screen; hidden, the
  // page leaves the store's changes for its next show.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void startReading();
  void refresh();
  void openFromList(const StreamSummary& stream);
  void moveFocus(const WorkRosterFocus& target);
  // A fresh stream page for another stream, then its data.
  void refreshDetail();
  void makeDetail();

  LiveTheme& theme_;
  const Localizer& localizer_;
  WorkRosterStore& store_;
  std::string day_;
  std::optional<std::string> openAnchorKey_;
  Actions actions_;
  std::function<std::string()> today_;
  WorkRosterRoute route_;
  WorkRosterList* list_;
  QWidget* streamLayer_;
  WorkStreamDetailPage* detail_ = nullptr;
  StreamEditing editing_ = StreamEditing::inert();
  ItemIconSource* icons_ = nullptr;
  QTimer* dayTimer_;
  // The store's changes on screen are rendered on a turn of their own, after
  // the one that delivered them, and all those of one delivery at once.
  QTimer* refreshTimer_;
  WorkRosterStore::ObserverId observer_ = 0;
  // Hidden after a show (another page is in front, or the page is on its
  // way out): the store's changes meanwhile wait for the next show.
  bool hidden_ = false;
  bool stale_ = false;
};

}  // namespace orlune
