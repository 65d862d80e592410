#include "model/planning/event_service_craft_hold_calendar.h"

#include <gtest/gtest.h>

#include "base/main_executor.h"
#include "calendar/calendar_event_service.h"
#include "calendar/fake_calendar_event_source.h"
#include "craft_test_database.h"

namespace orlune {
namespace {

// A main thread that never gets to the posted questions.
class EventServiceCraftHoldCalendarTest : public ::testing::Test {
 protected:
  testing::CraftTestDatabase db;
  ManualMainExecutor stalledMain;
  std::shared_ptr<FakeCalendarEventSource> source = std::make_shared<FakeCalendarEventSource>();
  std::unique_ptr<CalendarEventService> service;
  std::unique_ptr<EventServiceCraftHoldCalendar> calendar;

  void SetUp() override {
    db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
    CalendarEventService::Dependencies deps;
    deps.database = &db.queue();
    deps.source = source;
    deps.mainExecutor = &stalledMain;
    deps.nowMs = [] { return std::int64_t{1'736'121'600'000}; };
    service = std::make_unique<CalendarEventService>(std::move(deps));
    calendar = std::make_unique<EventServiceCraftHoldCalendar>(EventServiceCraftHoldCalendar::Dependencies{
        service.get(), source, &stalledMain, &db.queue(), std::chrono::milliseconds(30)});
  }
};

const CalendarMarkerBinding kAdapterBinding{"6a1f0c4e-2b7d-4e55-9a10-0d3c5b7e9f21", "cal", "src", 1000, 2000};

TEST_F(EventServiceCraftHoldCalendarTest, QuestionsLeftUnansweredEndAsTheCalendarNotAnswering) {
  EXPECT_EQ(calendar->syncNow(CalendarSnapshotRequest::preWriteValidation).status,
            CalendarTruthStatus::failed);
  EXPECT_EQ(calendar->prepareHoldWrite({"Focus time", 1000, 2000, {kAdapterBinding.nonce}}), std::nullopt);
  // The save may have happened: its outcome is unknown, so the hold is
  // searched for by its marker later instead of being written again.
  EXPECT_EQ(calendar->writeHold({"Focus time", kAdapterBinding}).kind,
            CalendarHoldWriteOutcome::Kind::failed);
  EXPECT_EQ(calendar->locateHold(kAdapterBinding).kind, CalendarHoldLocateOutcome::Kind::unavailable);
  EXPECT_EQ(stalledMain.pendingCount(), 4u);

  // After a stop nothing more is asked; a write never attempted stays waiting.
  calendar->stop();
  EXPECT_EQ(calendar->writeHold({"Focus time", kAdapterBinding}).kind,
            CalendarHoldWriteOutcome::Kind::unavailable);
  EXPECT_EQ(calendar->syncNow(CalendarSnapshotRequest::background).status, CalendarTruthStatus::failed);
  EXPECT_EQ(stalledMain.pendingCount(), 4u);
}

// At quit the calendar is stopped and the service goes away while its
// questions still wait on the main thread: when the main thread gets to
// them, they are dropped without reaching the service.
TEST_F(EventServiceCraftHoldCalendarTest, QuestionsPostedBeforeAStopAreDroppedWhenTheMainThreadRunsThem) {
  EXPECT_EQ(calendar->syncNow(CalendarSnapshotRequest::background).status, CalendarTruthStatus::failed);
  EXPECT_EQ(calendar->prepareHoldWrite({"Focus time", 1000, 2000, {kAdapterBinding.nonce}}), std::nullopt);
  EXPECT_EQ(calendar->writeHold({"Focus time", kAdapterBinding}).kind,
            CalendarHoldWriteOutcome::Kind::failed);
  EXPECT_EQ(calendar->locateHold(kAdapterBinding).kind, CalendarHoldLocateOutcome::Kind::unavailable);
  calendar->stop();
  service.reset();
  EXPECT_EQ(stalledMain.runPending(), 4u);
  EXPECT_TRUE(source->preparations.empty());
  EXPECT_TRUE(source->writes.empty());
  EXPECT_TRUE(source->locates.empty());
  EXPECT_TRUE(source->fetchWindows.empty());
}

TEST_F(EventServiceCraftHoldCalendarTest, VerificationAsksTheSourceOnlyWhileSyncIsOn) {
  source->verifyOutcome = CalendarHoldVerifyOutcome::verified("event-1");
  EXPECT_TRUE(calendar->calendarEnabled());
  EXPECT_EQ(calendar->verifyHold("event-1", kAdapterBinding), CalendarHoldVerifyOutcome::verified("event-1"));
  ASSERT_EQ(source->verifications.size(), 1u);
  EXPECT_EQ(source->verifications[0], std::make_pair(std::string("event-1"), kAdapterBinding));

  for (const char* off : {"0", "yes", ""}) {
    db.execute(std::string("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '") + off +
               "')");
    EXPECT_FALSE(calendar->calendarEnabled()) << off;
    EXPECT_EQ(calendar->verifyHold("event-1", kAdapterBinding).kind,
              CalendarHoldVerifyOutcome::Kind::unavailable);
  }
  db.execute("DELETE FROM meta WHERE key = 'calendarEnabled'");
  EXPECT_FALSE(calendar->calendarEnabled());
  EXPECT_EQ(source->verifications.size(), 1u);
}

}  // namespace
}  // namespace orlune
