#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "stores/thing_store.h"
#include "stores/work_roster_store.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/page_host_root.h"

class QVBoxLayout;
class QToolButton;

namespace orlune {

// A page root that can take another choice of its own kind in place,
// keeping its state (the Streams page opening and closing a stream).
class PageHostRootFollower {
 public:
  virtual ~PageHostRootFollower() = default;
  // True when the root now shows `choice`; false asks for a new root.
  virtual bool followRootChoice(const PageHostRootChoice& choice) = 0;
  // The host drops the root for another one: it stops following its stores
  // now (the next root's first read must not make it rebuild); it is hidden
  // on the next turn and deleted on the one after.
  virtual void leaveRoot() {}
};

// The main window's page area for every selection but a day: it shows the
// selection's page root and hands it the stores it needs. A thing page
// selects its thing in the thing store whenever the id changes; its back
// control is titled after the stream it was opened from (following merges
// through the roster's snapshot), else "Streams". A root without a builder
// is an empty page. Main thread only.
class PageHost : public QWidget {
  Q_OBJECT

 public:
  struct Context {
    HistorySelectionStore& selection;
    WorkRosterStore& workRoster;
    ThingStore& things;
    // Stores the Settings section to reopen on, off the main thread.
    std::function<void(const std::string&)> rememberSettingsSection;
  };
  // Builds a root for the choice; the host owns what it returns.
  using RootBuilder = std::function<QWidget*(const PageHostRootChoice&, Context&)>;

  PageHost(Context context, std::map<PageHostRoot, RootBuilder> builders = {}, QWidget* parent = nullptr);
  ~PageHost() override;

  const PageHostRootChoice& shownRoot() const { return shown_; }
  QWidget* rootWidget() const { return root_; }
  // The thing page's back title as it stands.
  QString backTitle() const;

  // What the Plan page's calendar-settings link does.
  void openCalendarSettings();
  // What a thing page's back control does.
  void backFromThing();

 private:
  void follow();
  QWidget* buildRoot(const PageHostRootChoice& choice);
  QWidget* buildThingRoot();
  void refreshBackTitle();

  Context context_;
  std::map<PageHostRoot, RootBuilder> builders_;
  QVBoxLayout* layout_;
  PageHostRootChoice shown_;
  bool showing_ = false;
  QWidget* root_ = nullptr;
  QToolButton* back_ = nullptr;
  HistorySelectionStore::ObserverId selectionObserver_ = 0;
  WorkRosterStore::ObserverId rosterObserver_ = 0;
};

}  // namespace orlune
