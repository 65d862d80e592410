#include <gtest/gtest.h>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/fake_calendar_store.h"
#include "testing/calendar_hold_calls.h"

namespace orlune {
namespace {

constexpr std::int64_t kFailureStart = 1'700'000'000'000;
constexpr std::int64_t kFailureEnd = kFailureStart + 3'600'000;

class CalendarSourceFailuresTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeCalendarStore::State> store = std::make_shared<FakeCalendarStore::State>();
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  CalendarCapabilityMatrix matrix{3, {{12, 1, CalendarSourceClass::calDAV, CalendarMarkerField::url}}};

  void SetUp() override {
    auto calendar = std::make_shared<StoreCalendar>();
    calendar->identifier = "focus";
    calendar->sourceIdentifier = "acct";
    calendar->sourceType = StoreSourceType::calDAV;
    calendar->allowsContentModifications = true;
    store->defaultCalendar = calendar;
    store->calendars = {calendar};
    StoreEvent event;
    event.eventIdentifier = "focus/hold";
    event.calendar = calendar;
    event.startMs = kFailureStart;
    event.endMs = kFailureEnd;
    event.url = "orlune-hold://v1/" + kNonce;
    store->events = {event};
  }

  std::unique_ptr<CalendarStoreEventSource> source() {
    return std::make_unique<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
        [this] { return std::make_unique<FakeCalendarStore>(mutex, store); }, &matrix, 12, &logger});
  }
  static CalendarFetchOutcome fetch(CalendarStoreEventSource& source) {
    std::promise<CalendarFetchOutcome> answer;
    source.fetchEvents(kFailureStart - 1, kFailureEnd + 1,
                       [&](CalendarFetchOutcome outcome) { answer.set_value(std::move(outcome)); });
    return answer.get_future().get();
  }
  void setStore(bool fails, bool throws) {
    std::lock_guard lock(*mutex);
    store->failsReads = fails;
    store->throwsOnRead = throws;
  }
  std::size_t errors() const {
    std::size_t n = 0;
    for (const auto& record : logs->records()) {
      n += record.level == LogLevel::Error && record.category == LogCategory::Calendar ? 1 : 0;
    }
    return n;
  }

  inline static const std::string kNonce = "0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f";
  const CalendarMarkerBinding binding{kNonce, "focus", "acct", kFailureStart, kFailureEnd};
};

TEST_F(CalendarSourceFailuresTest, AStoreThatFailsOrThrowsIsAnsweredAsFailedWithALoggedError) {
  auto calendars = source();
  ASSERT_EQ(fetch(*calendars).events.size(), 1u);
  for (const bool throws : {false, true}) {
    setStore(!throws, throws);
    EXPECT_EQ(fetch(*calendars).kind, CalendarFetchOutcome::Kind::failed) << throws;
  }
  EXPECT_EQ(errors(), 2u);
  // Unread calendars say nothing about a hold: never "not found" or "missing".
  setStore(true, false);
  EXPECT_EQ(testing::locateHoldAndWait(*calendars, binding).kind,
            CalendarHoldLocateOutcome::Kind::unavailable);
  EXPECT_EQ(testing::verifyHoldAndWait(*calendars, "focus/hold", binding).kind,
            CalendarHoldVerifyOutcome::Kind::unavailable);
  // The next read that works is answered as ever.
  setStore(false, false);
  EXPECT_EQ(fetch(*calendars).kind, CalendarFetchOutcome::Kind::events);
  EXPECT_EQ(testing::locateHoldAndWait(*calendars, binding).kind, CalendarHoldLocateOutcome::Kind::found);
}

TEST_F(CalendarSourceFailuresTest, TheSourceCancelsItsStoreOnRequestAndWhenItGoes) {
  auto calendars = source();
  calendars->cancel();
  {
    std::lock_guard lock(*mutex);
    EXPECT_EQ(store->cancels, 1);
  }
  calendars.reset();
  std::lock_guard lock(*mutex);
  EXPECT_EQ(store->cancels, 2);
}

}  // namespace
}  // namespace orlune
