#pragma once

#include <memory>
#include <string>

#include "stores/you_store.h"

namespace orlune {

// What the You page needs of its store; `YouStore` in the app, a fake in
// tests. Main thread only.
class YouPageStore {
 public:
  virtual ~YouPageStore() = default;
  virtual const YouLoadState& loadState() const = 0;
  virtual bool isObserving() const = 0;
  virtual std::string todayDayKey() const = 0;
  virtual void setBoundaryDay(std::string day) = 0;
  virtual void startObservation() = 0;
  virtual void stopObservation() = 0;
  virtual void recordEngagement(const YouEngagementEvent& event) = 0;
};

// The app's store behind the page.
class YouStorePageStore final : public YouPageStore {
 public:
  explicit YouStorePageStore(YouStore& store) : store_(store) {}
  const YouLoadState& loadState() const override { return store_.loadState(); }
  bool isObserving() const override { return store_.isObserving(); }
  std::string todayDayKey() const override { return store_.todayDayKey(); }
  void setBoundaryDay(std::string day) override { store_.setBoundaryDay(std::move(day)); }
  void startObservation() override { store_.startObservation(); }
  void stopObservation() override { store_.stopObservation(); }
  void recordEngagement(const YouEngagementEvent& event) override { store_.recordEngagement(event); }
  YouStore& store() { return store_; }

 private:
  YouStore& store_;
};

// One appearance of the You page over its store: which state it shows and
// when it reports a page view.
//
// The store goes back to loading whenever its observation restarts (the page
// opening again, the day changing at midnight); the page keeps showing what
// it showed until the new result arrives, so the loading view appears only
// before the store ever had a result, and after Retry. A page view is
// reported each time ready content comes on screen: at appearance when the
// store already holds a profile, and when the shown state turns ready from
// loading or failure. A new profile replacing the shown one reports nothing.
class YouPageSession {
 public:
  explicit YouPageSession(YouPageStore& store);
  ~YouPageSession();
  YouPageSession(const YouPageSession&) = delete;
  YouPageSession& operator=(const YouPageSession&) = delete;

  // The page came on screen: shows what the store holds and, when no
  // observation runs, starts one for today.
  void appear();
  // The page left the screen: its observation ends; the store keeps its state.
  void disappear();
  // The store's load state changed.
  void storeChanged();
  // The failure view's Retry: restarts the observation for the same day.
  void retry();

  bool isOnScreen() const { return onScreen_; }
  // What the page shows now.
  const YouLoadState& shown() const { return *shown_; }
  // The same, to be kept by what shows it: a profile is not copied again.
  const std::shared_ptr<const YouLoadState>& shownState() const { return shown_; }
  // How many page views this session reported.
  int pageViews() const { return pageViews_; }

 private:
  void show(const YouLoadState& state);

  YouPageStore& store_;
  std::shared_ptr<const YouLoadState> shown_;
  bool onScreen_ = false;
  int pageViews_ = 0;
};

}  // namespace orlune
