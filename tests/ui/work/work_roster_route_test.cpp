#include "ui/work/work_roster_route.h"

#include <gtest/gtest.h>

#include "model/work/work_roster_snapshot.h"
#include "ui/work/work_roster_fixtures.h"

namespace orlune {
namespace {

using namespace work_testing;

TEST(WorkRosterRouteTest, FocusGoesToBackAndReturnsToTheCard) {
  WorkRosterRoute route;
  const StreamSummary a = stream(1, "a");
  route.open(a, WorkRosterFocus::stream(a.anchorKey));
  EXPECT_EQ(route.routeChanged(a.anchorKey), WorkRosterFocus::back());
  EXPECT_EQ(route.routeChanged(std::nullopt), WorkRosterFocus::stream(a.anchorKey));
  EXPECT_EQ(route.focusOrigin(), std::nullopt);
  EXPECT_EQ(route.routeChanged(std::nullopt), std::nullopt);
}

TEST(WorkRosterRouteTest, AStreamOpenedWithoutItsCardFocusedMovesNothing) {
  WorkRosterRoute route;
  route.open(stream(1, "a"), WorkRosterFocus::stream("anchor-2"));
  EXPECT_EQ(route.routeChanged("anchor-1"), std::nullopt);
  EXPECT_EQ(route.routeChanged(std::nullopt), std::nullopt);
  route.open(stream(1, "a"), std::nullopt);
  EXPECT_EQ(route.routeChanged("anchor-1"), std::nullopt);
}

TEST(WorkRosterRouteTest, AfterAMergeBackFocusesTheSurvivorsCard) {
  WorkRosterRoute route;
  const StreamSummary a = stream(1, "a");
  route.open(a, WorkRosterFocus::stream(a.anchorKey));
  route.routeChanged(a.anchorKey);
  // The snapshot now resolves the route to the survivor.
  route.follow(stream(2, "survivor"), a.anchorKey);
  EXPECT_EQ(route.routeChanged(std::nullopt), WorkRosterFocus::stream("anchor-2"));
}

TEST(WorkRosterRouteTest, TheLastKnownStreamStandsInWhileTheRouteDoesNotResolve) {
  WorkRosterRoute route;
  const StreamSummary a = stream(1, "a");
  route.open(a, std::nullopt);
  EXPECT_EQ(route.shown(std::nullopt, a.anchorKey), a);
  route.follow(std::nullopt, a.anchorKey);  // an empty snapshot forgets nothing
  EXPECT_EQ(route.shown(std::nullopt, a.anchorKey), a);
  EXPECT_EQ(route.shown(std::nullopt, std::string("anchor-9")), std::nullopt);
  EXPECT_EQ(route.shown(stream(3, "c"), a.anchorKey)->id, 3);

  WorkRosterSnapshot snapshot;
  snapshot.roster.active = {a};
  EXPECT_EQ(workRosterResolvedStream(snapshot, a.anchorKey), a);
  EXPECT_EQ(workRosterResolvedStream(snapshot, std::nullopt), std::nullopt);
  EXPECT_EQ((WorkRosterReadKey{"2026-09-01", false}), (WorkRosterReadKey{"2026-09-01", false}));
}

}  // namespace
}  // namespace orlune
