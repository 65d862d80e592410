#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "base/calendar.h"
#include "base/localization.h"
#include "stores/thing_store.h"
#include "stores/work_roster_store.h"
#include "ui/shell/history_selection_store.h"

namespace orlune {

class ItemIconSource;
class LiveTheme;
class ThingDetailView;

// The page root of a thing selection: the thing page over what the thing
// store last read, titled back to the stream (or the roster) it was opened
// from. It shows every new response, back title and picture as it comes;
// its back control returns to that selection and a stream line opens its
// stream. When it first shows, the keyboard goes to its back control.
// Main thread only.
class ThingPageRoot : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    ThingStore& things;
    HistorySelectionStore& selection;
    WorkRosterStore& roster;
    ItemIconSource* icons = nullptr;
    std::function<std::int64_t()> nowMs;
    std::function<Calendar()> calendar;
  };

  explicit ThingPageRoot(Inputs inputs, QWidget* parent = nullptr);
  ~ThingPageRoot() override;

  ThingDetailView* view() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();

  Inputs inputs_;
  ThingDetailView* view_;
  bool focusedOnce_ = false;
  ThingStore::ObserverId thingObserver_ = 0;
  HistorySelectionStore::ObserverId selectionObserver_ = 0;
  WorkRosterStore::ObserverId rosterObserver_ = 0;
};

}  // namespace orlune
