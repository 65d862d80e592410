// The desktop's calendars end to end: the event service syncing over the
// service's store and change notices, and holds written into a calendar
// that another client of the service then reads.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "base/main_executor.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_hold_marker.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/meeting_span_linker.h"
#include "eds_test_fixture.h"
#include "platform/eds_calendar_change_signals.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class EdsCalendarSyncTest : public EdsCalendarTest {
 protected:
  MigratedTestDatabase database;
  ManualMainExecutor main;
  std::shared_ptr<EdsBridgeConnection> bridge;

  std::shared_ptr<CalendarStoreEventSource> makeSource(const CalendarCapabilityMatrix* matrix) {
    bridge = makeBridge();
    CalendarStoreEventSource::Dependencies dependencies;
    dependencies.makeStore = [this] { return std::make_unique<EdsCalendarStore>(storeOptions(bridge)); };
    dependencies.matrix = matrix;
    dependencies.osMajorVersion = hostOsMajorVersion();
    return std::make_shared<CalendarStoreEventSource>(std::move(dependencies));
  }

  // Runs the main thread's work until the condition holds.
  bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      main.runPending();
      std::this_thread::sleep_for(5ms);
    }
    return condition();
  }
};

TEST_F(EdsCalendarSyncTest, AChangeMadeThroughTheServiceReachesTheSnapshotWithinTwoSeconds) {
  ASSERT_TRUE(eds.addCalendar("sync-cal", "Sync", "#336699"));
  const std::int64_t inAnHour = nowMs() / 1000 * 1000 + 3'600'000;
  ASSERT_TRUE(eds.put("sync-cal", "BEGIN:VEVENT\r\nUID:sync-a\r\nDTSTART:" + utcStamp(inAnHour) +
                                      "\r\nDURATION:PT30M\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n"));
  database.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  CalendarEventService::Dependencies dependencies;
  dependencies.database = &database.queue();
  dependencies.source = makeSource(&CalendarCapabilityMatrix::builtIn());
  dependencies.mainExecutor = &main;
  dependencies.nowMs = nowMs;
  dependencies.changeSignals = std::make_shared<EdsCalendarChangeSignals>(
      EdsCalendarChangeSignals::Options{bridge, {}, 5000ms, false});
  dependencies.meetingSpans = std::make_shared<NoMeetingSpanLinker>();
  CalendarEventService service(std::move(dependencies));
  service.startIfEnabled();
  auto stored = [&](const char* uid) {
    return database.count(std::string("SELECT COUNT(*) FROM events WHERE event_key LIKE 'sync-cal/") + uid +
                          "@%' AND deletion_state = 'active'");
  };
  ASSERT_TRUE(pumpUntil([&] { return stored("sync-a") == 1; }, 20s));
  EXPECT_EQ(database.text("SELECT title FROM events WHERE event_key LIKE 'sync-cal/sync-a@%'"), "Planning");
  EXPECT_EQ(database.text("SELECT color_hex FROM calendars WHERE calendar_id = 'sync-cal'"), "#336699");
  // Let the first pass and the views settle before timing a change.
  std::this_thread::sleep_for(1s);
  pumpUntil([] { return false; }, 200ms);

  const auto changed = std::chrono::steady_clock::now();
  ASSERT_TRUE(eds.put("sync-cal", "BEGIN:VEVENT\r\nUID:sync-b\r\nDTSTART:" + utcStamp(inAnHour + 3'600'000) +
                                      "\r\nDURATION:PT30M\r\nSUMMARY:Review\r\nEND:VEVENT\r\n"));
  ASSERT_TRUE(pumpUntil([&] { return stored("sync-b") == 1; }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - changed, 2s);

  // A removal reaches it just as fast.
  const auto removed = std::chrono::steady_clock::now();
  ASSERT_TRUE(eds.client({"remove", "sync-cal", "sync-a"}));
  ASSERT_TRUE(pumpUntil([&] { return stored("sync-a") == 0; }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - removed, 2s);
  service.stop();
}

template <class T>
T answered(const std::function<void(std::function<void(T)>)>& call) {
  std::promise<T> answer;
  auto future = answer.get_future();
  call([&answer](T value) { answer.set_value(std::move(value)); });
  return future.get();
}

TEST_F(EdsCalendarSyncTest, AHoldIsWrittenIntoAQualifiedCalendarAndReadBackByAnotherClient) {
  ASSERT_TRUE(eds.addCalendar("hold-cal", "Holds", "#aa0000", true));
  CalendarCapabilityMatrix matrix;
  matrix.entries.push_back({hostOsMajorVersion(), 1, CalendarSourceClass::local, CalendarMarkerField::url});
  const auto source = makeSource(&matrix);
  const std::int64_t start = nowMs() / 1000 * 1000 + 86'400'000;
  const CalendarHoldPreparationRequest request{"Focus time", start, start + 5'400'000,
                                               CalendarMarkerNonce{randomLowercaseUuid()}};
  const auto prepared = answered<std::optional<CalendarPreparedHoldWrite>>(
      [&](auto done) { source->prepareHoldWrite(request, std::move(done)); });
  ASSERT_TRUE(prepared);
  EXPECT_EQ(prepared->binding.calendarID, "hold-cal");
  EXPECT_EQ(prepared->binding.sourceID, "local-stub");

  const auto written =
      answered<CalendarHoldWriteOutcome>([&](auto done) { source->writeHold(*prepared, std::move(done)); });
  ASSERT_EQ(written.kind, CalendarHoldWriteOutcome::Kind::written);
  ASSERT_EQ(written.eventIdentifier.rfind("hold-cal/", 0), 0u);
  const std::string uid = written.eventIdentifier.substr(std::string("hold-cal/").size());

  // Another client of the service sees the event as written.
  const auto text = eds.client({"get", "hold-cal", uid});
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("SUMMARY:Focus time"), std::string::npos) << *text;
  EXPECT_NE(text->find("URL:orlune-hold://v1/" + request.markerNonce.rawValue), std::string::npos) << *text;
  EXPECT_NE(text->find("TRANSP:TRANSPARENT"), std::string::npos) << *text;
  EXPECT_NE(text->find("DTSTART:" + utcStamp(start)), std::string::npos) << *text;
  EXPECT_NE(text->find("DTEND:" + utcStamp(start + 5'400'000)), std::string::npos) << *text;

  // And the source finds it again by its marker and its identifier.
  const auto located = answered<CalendarHoldLocateOutcome>(
      [&](auto done) { source->locateHold(prepared->binding, std::move(done)); });
  EXPECT_EQ(located.kind, CalendarHoldLocateOutcome::Kind::found);
  EXPECT_EQ(located.eventIdentifier, written.eventIdentifier);
  const auto verified = answered<CalendarHoldVerifyOutcome>(
      [&](auto done) { source->verifyHold(written.eventIdentifier, prepared->binding, std::move(done)); });
  EXPECT_EQ(verified.kind, CalendarHoldVerifyOutcome::Kind::verified);
}

TEST_F(EdsCalendarSyncTest, TheBuiltInMatrixWritesNoHold) {
  ASSERT_TRUE(eds.addCalendar("readonly-cal", "Read only", "#00aa00", true));
  const auto source = makeSource(&CalendarCapabilityMatrix::builtIn());
  const std::int64_t start = nowMs() / 1000 * 1000 + 86'400'000;
  const auto prepared = answered<std::optional<CalendarPreparedHoldWrite>>([&](auto done) {
    source->prepareHoldWrite(
        {"Focus time", start, start + 3'600'000, CalendarMarkerNonce{randomLowercaseUuid()}},
        std::move(done));
  });
  EXPECT_FALSE(prepared);
  const auto written = answered<CalendarHoldWriteOutcome>([&](auto done) {
    source->writeHold(
        {"Focus time", {randomLowercaseUuid(), "readonly-cal", "local-stub", start, start + 60000}},
        std::move(done));
  });
  EXPECT_EQ(written.kind, CalendarHoldWriteOutcome::Kind::unavailable);
}

}  // namespace
}  // namespace orlune::testing
