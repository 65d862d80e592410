#include "ui/you/you_page_session.h"

#include "profile/narration/you_profile_engagement.h"

namespace orlune {

YouPageSession::YouPageSession(YouPageStore& store)
    : store_(store), shown_(std::make_shared<const YouLoadState>()) {}

YouPageSession::~YouPageSession() {
  if (onScreen_) disappear();
}

void YouPageSession::appear() {
  if (onScreen_) return;
  onScreen_ = true;
  shown_ = std::make_shared<const YouLoadState>();
  show(store_.loadState());
  if (!store_.isObserving()) {
    store_.setBoundaryDay(store_.todayDayKey());
    store_.startObservation();
  }
}

void YouPageSession::disappear() {
  if (!onScreen_) return;
  onScreen_ = false;
  if (store_.isObserving()) store_.stopObservation();
}

void YouPageSession::storeChanged() {
  if (!onScreen_) return;
  const YouLoadState& state = store_.loadState();
  // A restart keeps what is on screen until its result arrives.
  if (state.isLoading() && !shown_->isLoading()) return;
  show(state);
}

void YouPageSession::retry() {
  if (!onScreen_) return;
  shown_ = std::make_shared<const YouLoadState>();
  store_.startObservation();
  storeChanged();
}

void YouPageSession::show(const YouLoadState& state) {
  const bool wasReady = shown_->ready() != nullptr;
  shown_ = std::make_shared<const YouLoadState>(state);
  if (const YouProfileSnapshot* snapshot = shown_->ready(); snapshot != nullptr && !wasReady) {
    ++pageViews_;
    store_.recordEngagement(youProfilePageViewed(*snapshot));
  }
}

}  // namespace orlune
