#include "capture/accessibility_event_source.h"

#include <gtest/gtest.h>

#include "capture/fake_desktop.h"

namespace orlune {
namespace {

class AXEventSourceTest : public ::testing::Test {
 protected:
  AXEventSourceTest() {
    source.onContextChange = [this] { ++readings; };
  }
  FakeContextEvents events;
  AXEventSource source{events};
  int readings = 0;
};

TEST_F(AXEventSourceTest, FollowsTheFrontProcessAndAsksForReadings) {
  events.front = 10;
  source.start();
  EXPECT_EQ(source.observedPID(), 10);
  EXPECT_EQ(readings, 0) << "starting asks for nothing";

  EXPECT_TRUE(events.notify(10));
  EXPECT_EQ(readings, 1);

  events.activate(20);
  EXPECT_EQ(source.observedPID(), 20);
  EXPECT_FALSE(events.isObserved(10)) << "only the front process is observed";
  EXPECT_EQ(readings, 2);
  EXPECT_TRUE(events.notify(20));
  EXPECT_EQ(readings, 3);
}

TEST_F(AXEventSourceTest, ReactivatingTheObservedProcessKeepsItsObserver) {
  events.front = 10;
  source.start();
  events.activate(10);
  EXPECT_EQ(events.observersCreated, 1);
  EXPECT_EQ(readings, 1);
}

TEST_F(AXEventSourceTest, AnActivationWithoutAProcessStopsObserving) {
  events.front = 10;
  source.start();
  events.activate(std::nullopt);
  EXPECT_EQ(source.observedPID(), std::nullopt);
  EXPECT_FALSE(events.isObserved(10));
  EXPECT_EQ(readings, 1);
}

TEST_F(AXEventSourceTest, NothingFrontAtStartObservesNothingUntilAnActivation) {
  source.start();
  EXPECT_TRUE(source.isStarted());
  EXPECT_EQ(source.observedPID(), std::nullopt);
  events.activate(30);
  EXPECT_EQ(source.observedPID(), 30);
}

TEST_F(AXEventSourceTest, AProcessThatCannotBeObservedIsRetriedAtTheNextActivation) {
  events.front = 10;
  source.start();
  events.unobservable = {20};
  events.activate(20);
  EXPECT_EQ(source.observedPID(), std::nullopt);
  EXPECT_FALSE(events.isObserved(10));
  EXPECT_EQ(readings, 1);
  events.unobservable.clear();
  events.activate(20);
  EXPECT_EQ(source.observedPID(), 20);
}

TEST_F(AXEventSourceTest, SecondStartDoesNothingAndAGoneSourceIsNeverCalled) {
  events.front = 10;
  source.start();
  source.start();
  EXPECT_EQ(events.observersCreated, 1);

  auto other = std::make_unique<AXEventSource>(events);
  int otherReadings = 0;
  other->onContextChange = [&] { ++otherReadings; };
  other->start();  // takes over the fake's activation handler
  other.reset();
  events.activate(40);  // the handler of the destroyed source must not run
  EXPECT_EQ(otherReadings, 0);
}

}  // namespace
}  // namespace orlune
