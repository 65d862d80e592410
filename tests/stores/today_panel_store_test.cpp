#include "stores/today_panel_store.h"

#include <gtest/gtest.h>

#include "base/serial_executor.h"
#include "store_test_support.h"

namespace orlune {
namespace {

constexpr std::int64_t kPanelStoreMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kPanelStoreHour = 3'600'000;

class TodayPanelStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<TodayPanelStore> makeStore(SerialExecutor* background = nullptr) {
    StoreObservationHooks hooks{[this](StoreQuery query) {
      if (query == StoreQuery::todayPanelStreams) ++streamFetches;
      if (query == StoreQuery::todayPanelRestOfDay) ++restFetches;
    }};
    return std::make_unique<TodayPanelStore>(TodayPanelStore::Dependencies{
        rig.context(), [] { return Calendar::utc(); }, hooks, "2025-01-06", background});
  }
  std::int64_t insertGeneration(std::string_view state) {
    return rig.database.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
          "write_qualified, capability_matrix_version) VALUES (?, 0, 1, 0, 1, 1)",
          state);
      return c.lastInsertRowId();
    });
  }
  void enableCalendar() {
    rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '1')"); });
  }
  // An event of Monday 2025-01-06 at the hour, seen in the generation.
  void insertEvent(std::int64_t id, int hour, std::int64_t generation,
                   std::optional<std::string> recurrenceID, std::optional<std::string> trustedIdentity,
                   std::string organizer = "unknown") {
    rig.write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "recurrence_id, attendee_count, availability, self_organized, updated_at, last_seen_generation, "
          "trusted_identity_version, trusted_identity, organizer_status) "
          "VALUES (?, ?, 'cal', 'src', ?, '[]', ?, ?, '2025-01-06', ?, 2, 'busy', 0, 0, ?, ?, ?, ?)",
          id, "key-" + std::to_string(id), "Event " + std::to_string(id),
          kPanelStoreMonday + hour * kPanelStoreHour, kPanelStoreMonday + (hour + 1) * kPanelStoreHour,
          recurrenceID, generation, trustedIdentity ? std::optional<std::int64_t>(2) : std::nullopt,
          trustedIdentity, organizer);
    });
  }

  testing::StoreTestRig rig;
  int streamFetches = 0;
  int restFetches = 0;
};

TEST_F(TodayPanelStoreTest, StartLoadsBothValuesAndTheSameDayRestartsNothing) {
  auto store = makeStore();
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_EQ(store->restOfDay(kPanelStoreMonday), std::nullopt);
  store->start();
  rig.deliver();
  EXPECT_TRUE(store->hasLoaded());
  EXPECT_FALSE(store->hasAnyStream());
  ASSERT_TRUE(store->restInputs());
  // The calendar is off until enabled; the default schedule works 9 to 5.
  EXPECT_EQ(store->restInputs()->calendarStatus, CalendarTruthStatus::off);
  ASSERT_EQ(store->restInputs()->workingIntervals.size(), 1u);
  EXPECT_EQ(store->restInputs()->workingIntervals[0].start, kPanelStoreMonday + 9 * kPanelStoreHour);
  EXPECT_EQ(streamFetches, 1);
  EXPECT_EQ(restFetches, 1);
  store->start("2025-01-06");
  rig.deliver();
  EXPECT_EQ(streamFetches, 1);
  EXPECT_EQ(restFetches, 1);

  std::vector<TodayPanelStore::Field> heard;
  store->addObserver([&](TodayPanelStore::Field field) { heard.push_back(field); });
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES ('repo:a', 'A', 1, 1)");
  });
  rig.deliver();
  EXPECT_TRUE(store->hasAnyStream());
  EXPECT_EQ(heard, std::vector<TodayPanelStore::Field>{TodayPanelStore::Field::hasAnyStream});
}

TEST_F(TodayPanelStoreTest, AnotherDayDropsTheOldInputsFirstAndStopKeepsTheValues) {
  auto store = makeStore();
  store->start();
  rig.deliver();
  std::vector<std::pair<TodayPanelStore::Field, bool>> heard;  // field, inputs present when heard
  store->addObserver([&](TodayPanelStore::Field field) {
    heard.push_back({field, store->restInputs().has_value()});
  });
  store->start("2025-01-07");
  rig.deliver();
  ASSERT_TRUE(store->restInputs());
  EXPECT_EQ(store->restInputs()->day, "2025-01-07");
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair(TodayPanelStore::Field::restInputs, false));
  EXPECT_EQ(heard[1].first, TodayPanelStore::Field::day);
  EXPECT_EQ(heard.back(), std::make_pair(TodayPanelStore::Field::restInputs, true));

  store->stop();
  EXPECT_FALSE(store->isObserving());
  EXPECT_TRUE(store->restInputs());
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES ('repo:a', 'A', 1, 1)");
  });
  rig.deliver();
  EXPECT_FALSE(store->hasAnyStream());  // stopped: nothing followed
  store->start();
  rig.deliver();
  EXPECT_TRUE(store->hasAnyStream());
}

TEST_F(TodayPanelStoreTest, RestOfDayIsComputedOncePerMinuteAndRevision) {
  auto store = makeStore();
  store->start();
  rig.deliver();
  const std::int64_t at = kPanelStoreMonday + 10 * kPanelStoreHour + 5'000;
  ASSERT_TRUE(store->restOfDay(at));
  EXPECT_EQ(store->restComputations(), 1);
  EXPECT_EQ(store->restOfDay(at + 50'000), store->restOfDay(at));
  EXPECT_EQ(store->restComputations(), 1);
  store->restOfDay(at + 60'000);  // the next minute
  EXPECT_EQ(store->restComputations(), 2);

  // A commit that leaves the inputs equal announces nothing, yet the cache
  // is dropped.
  std::vector<TodayPanelStore::Field> heard;
  store->addObserver([&](TodayPanelStore::Field field) { heard.push_back(field); });
  rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '0')"); });
  rig.deliver();
  EXPECT_TRUE(heard.empty());
  store->restOfDay(at + 60'000);
  EXPECT_EQ(store->restComputations(), 3);
}

TEST_F(TodayPanelStoreTest, CalendarStatesAndEventMapping) {
  auto store = makeStore();
  enableCalendar();
  store->start();
  rig.deliver();
  EXPECT_EQ(store->restInputs()->calendarStatus, CalendarTruthStatus::checking);
  EXPECT_EQ(store->restOfDay(kPanelStoreMonday + 10 * kPanelStoreHour),
            TodayRestOfDay::unavailable(TodayCalendarUnavailable::checking));

  const auto ready = insertGeneration("ready");
  insertEvent(1, 10, ready, std::string("series-1"), std::string("trusted-1"), "self");
  insertEvent(2, 11, ready, std::string(""), std::string("trusted-2"), "other");
  insertEvent(3, 12, ready, std::nullopt, std::nullopt, "unknown");
  insertEvent(4, 13, ready - 1, std::nullopt, std::nullopt);  // an older generation's
  rig.deliver();
  const auto& inputs = *store->restInputs();
  EXPECT_EQ(inputs.calendarStatus, CalendarTruthStatus::ready);
  ASSERT_EQ(inputs.events.size(), 3u);
  struct Expected {
    std::string blockKey;
    bool recurring;
    CalendarOrganizerStatus organizer;
    std::optional<std::string> occurrenceKey;
  };
  const Expected expected[] = {
      {"series:series-1", true, CalendarOrganizerStatus::selfOrganized, "v2:trusted-1"},
      {"event:trusted-2", true, CalendarOrganizerStatus::other, "v2:trusted-2"},
      {"key:key-3", false, CalendarOrganizerStatus::unknown, std::nullopt},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(inputs.events[i].blockKey, expected[i].blockKey);
    EXPECT_EQ(inputs.events[i].isRecurring, expected[i].recurring);
    EXPECT_EQ(inputs.events[i].organizerStatus, expected[i].organizer);
    EXPECT_EQ(inputs.events[i].occurrenceKey, expected[i].occurrenceKey);
    EXPECT_FALSE(inputs.events[i].isOrluneHold);
    EXPECT_FALSE(inputs.events[i].calendarColorHex);
  }
  EXPECT_EQ(store->restOfDay(kPanelStoreMonday + 10 * kPanelStoreHour + 60'000)->kind,
            TodayRestOfDay::Case::inEvent);

  // A stale generation settles last: status stale, no events.
  insertGeneration("stale");
  rig.deliver();
  EXPECT_EQ(store->restInputs()->calendarStatus, CalendarTruthStatus::stale);
  EXPECT_TRUE(store->restInputs()->events.empty());
}

TEST_F(TodayPanelStoreTest, ADayWithoutWorkingHoursStillReadsItsEvents) {
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO meta (key, value) VALUES ('workingSchedule', "
        "'{\"schema_version\":1,\"semantic_revision\":1,\"weekdays\":[{\"weekday\":2,\"startMinute\":600,"
        "\"endMinute\":900}]}')");
  });
  enableCalendar();
  insertEvent(1, 10, insertGeneration("ready"), std::nullopt, std::nullopt);
  auto store = makeStore();
  store->start();  // Monday; the schedule works Tuesdays only
  rig.deliver();
  EXPECT_TRUE(store->restInputs()->workingIntervals.empty());
  EXPECT_EQ(store->restInputs()->events.size(), 1u);
}

TEST_F(TodayPanelStoreTest, WithABackgroundExecutorTheFirstValuesArriveOnTheMainThreadLater) {
  SerialExecutor background("today-panel-test");
  auto store = makeStore(&background);
  store->start();
  // Once the background has read, its values wait for the main thread.
  background.submit([] {}).wait();
  EXPECT_FALSE(store->hasLoaded());  // not applied until the main thread runs
  rig.deliver();
  EXPECT_TRUE(store->hasLoaded());
  EXPECT_TRUE(store->restInputs());

  // A stop before the values reach the main thread drops them.
  store->start("2025-01-07");
  background.submit([] {}).wait();
  store->stop();
  rig.deliver();
  EXPECT_FALSE(store->restInputs());
  background.shutdown();
}

}  // namespace
}  // namespace orlune
