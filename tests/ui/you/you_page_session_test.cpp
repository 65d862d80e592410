#include "ui/you/you_page_session.h"

#include <gtest/gtest.h>

#include "profile/narration/you_profile_engagement.h"
#include "ui/you/preview/you_preview_data.h"

namespace orlune {
namespace {

// A store whose results arrive when the test says, with a clock the test
// moves.
class FakeYouPageStore : public YouPageStore {
 public:
  const YouLoadState& loadState() const override { return state; }
  bool isObserving() const override { return observing; }
  std::string todayDayKey() const override { return today; }
  void setBoundaryDay(std::string day) override { boundary = std::move(day); }
  void startObservation() override {
    ++starts;
    startedFor.push_back(boundary);
    observing = true;
    state = YouLoadState{YouLoadState::Loading{}};
    if (session) session->storeChanged();
  }
  void stopObservation() override {
    observing = false;
    ++stops;
  }
  void recordEngagement(const YouEngagementEvent& event) override { events.push_back(event); }

  void deliver(YouLoadState next) {
    state = std::move(next);
    if (session) session->storeChanged();
  }

  YouLoadState state;
  bool observing = false;
  std::string today = "2026-09-06";
  std::string boundary = "2026-09-01";
  std::vector<std::string> startedFor;
  int starts = 0;
  int stops = 0;
  std::vector<YouEngagementEvent> events;
  YouPageSession* session = nullptr;
};

YouLoadState ready(const YouProfileSnapshot& snapshot = YouPreviewData::snapshot()) {
  return {YouLoadState::Ready{snapshot}};
}
YouLoadState failed() { return {YouLoadState::InitialFailure{}}; }

enum class Shown { loading, ready, failure };
Shown shownOf(const YouLoadState& state) {
  if (state.isLoading()) return Shown::loading;
  return state.ready() ? Shown::ready : Shown::failure;
}

TEST(YouPageSession, FirstOpeningShowsLoadingThenContentAndCountsOneView) {
  FakeYouPageStore store;
  YouPageSession session(store);
  store.session = &session;
  session.appear();
  EXPECT_EQ(shownOf(session.shown()), Shown::loading);
  EXPECT_EQ(store.startedFor, std::vector<std::string>{"2026-09-06"});
  EXPECT_TRUE(store.events.empty());
  store.deliver(ready());
  EXPECT_EQ(shownOf(session.shown()), Shown::ready);
  ASSERT_EQ(store.events.size(), 1u);
  EXPECT_EQ(store.events[0], youProfilePageViewed(YouPreviewData::snapshot()));
  // A newer profile while on screen is no new view.
  YouProfileSnapshot newer = YouPreviewData::snapshot();
  newer.synthesis = "Later.";
  store.deliver(ready(newer));
  EXPECT_EQ(session.shown(), ready(newer));
  EXPECT_EQ(store.events.size(), 1u);
}

TEST(YouPageSession, ReturningShowsTheLastContentAtOnceAndCountsOneView) {
  FakeYouPageStore store;
  {
    YouPageSession first(store);
    store.session = &first;
    first.appear();
    store.deliver(ready());
    first.disappear();
    store.session = nullptr;
  }
  EXPECT_FALSE(store.observing);
  EXPECT_EQ(store.stops, 1);
  store.today = "2026-09-07";
  YouPageSession second(store);
  store.session = &second;
  second.appear();
  // The restart puts the store back to loading; the page keeps its content.
  EXPECT_TRUE(store.state.isLoading());
  EXPECT_EQ(shownOf(second.shown()), Shown::ready);
  EXPECT_EQ(store.startedFor.back(), "2026-09-07");
  store.deliver(ready());
  EXPECT_EQ(shownOf(second.shown()), Shown::ready);
  EXPECT_EQ(store.events.size(), 2u);  // one per appearance
}

TEST(YouPageSession, ShowingAgainWhileObservingStartsNothing) {
  FakeYouPageStore store;
  YouPageSession session(store);
  store.session = &session;
  store.observing = true;
  store.state = ready();
  session.appear();
  EXPECT_EQ(store.starts, 0);
  EXPECT_EQ(store.events.size(), 1u);
  session.appear();  // already on screen
  EXPECT_EQ(store.starts, 0);
  EXPECT_EQ(store.events.size(), 1u);
}

TEST(YouPageSession, FailureThenRetryShowsLoadingThenContentAndCountsAView) {
  FakeYouPageStore store;
  YouPageSession session(store);
  store.session = &session;
  session.appear();
  store.deliver(failed());
  EXPECT_EQ(shownOf(session.shown()), Shown::failure);
  const std::string boundary = store.boundary;
  store.today = "2026-09-08";
  session.retry();
  EXPECT_EQ(shownOf(session.shown()), Shown::loading);
  EXPECT_EQ(store.startedFor.back(), boundary);  // Retry keeps the day
  store.deliver(failed());
  EXPECT_EQ(shownOf(session.shown()), Shown::failure);
  EXPECT_TRUE(store.events.empty());
  session.retry();
  store.deliver(ready());
  EXPECT_EQ(shownOf(session.shown()), Shown::ready);
  EXPECT_EQ(store.events.size(), 1u);
}

TEST(YouPageSession, MidnightRestartKeepsContentAndCountsNoView) {
  FakeYouPageStore store;
  YouPageSession session(store);
  store.session = &session;
  session.appear();
  store.deliver(ready());
  // What the main window's minute tick does after midnight.
  store.setBoundaryDay("2026-09-07");
  store.startObservation();
  EXPECT_EQ(shownOf(session.shown()), Shown::ready);
  store.deliver(ready());
  EXPECT_EQ(store.events.size(), 1u);
  // A failure of the restarted observation replaces the content; its
  // recovery is a new appearance of content.
  store.deliver(failed());
  EXPECT_EQ(shownOf(session.shown()), Shown::failure);
  store.deliver(ready());
  EXPECT_EQ(store.events.size(), 2u);
}

TEST(YouPageSession, OffScreenChangesAreIgnoredAndLeavingStopsOnce) {
  FakeYouPageStore store;
  YouPageSession session(store);
  store.session = &session;
  store.deliver(ready());
  EXPECT_TRUE(store.events.empty());
  session.appear();
  session.disappear();
  session.disappear();
  EXPECT_EQ(store.stops, 1);
  store.deliver(ready());
  session.retry();
  EXPECT_EQ(store.starts, 1);
}

TEST(YouPageSession, PageViewCountsRecentAndRecurringClaims) {
  // Section, variant and bullet evidence count; record lines do not.
  const auto event = youProfilePageViewed(YouPreviewData::snapshot());
  const auto* viewed = std::get_if<YouEngagementEvent::PageViewed>(&event.value);
  ASSERT_NE(viewed, nullptr);
  EXPECT_EQ(viewed->recentClaims, 3);  // synthesis, focus variant, Zoom bullet
  EXPECT_EQ(viewed->recurring, 14);    // record lines and earlier claims count in neither
}

}  // namespace
}  // namespace orlune
