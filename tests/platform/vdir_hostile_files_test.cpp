#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sys/stat.h>

#include <future>
#include <thread>

#include "base/logger.h"
#include "calendar/calendar_store_event_source.h"
#include "platform/vdir_calendar_files.h"
#include "platform/vdir_calendar_store.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
namespace vdir = testing::vdir;
using std::chrono::milliseconds;
using HostileClock = std::chrono::steady_clock;

// Shapes single libical calls spend minutes on (or, for the zone, hundreds
// of megabytes), each followed in its file by an ordinary event.
struct HostileShape {
  const char* name;
  std::string text;
  bool eventIsRead;  // read (without its hostile part) rather than left out
};

std::vector<HostileShape> hostileShapes() {
  const std::string after = vdir::hourEvent("after", "After", "20240614T090000Z", "20240614T100000Z");
  return {
      {"secondly",
       "BEGIN:VEVENT\r\nUID:hostile\r\nDTSTART:20230101T000000Z\r\nDURATION:PT1S\r\n"
       "RRULE:FREQ=SECONDLY;BYYEARDAY=366\r\nEND:VEVENT\r\n" +
           after,
       false},
      {"minutely",
       "BEGIN:VEVENT\r\nUID:hostile\r\nDTSTART:20240101T000000Z\r\nDURATION:PT1M\r\n"
       "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\n" +
           after,
       false},
      {"zone",
       "BEGIN:VTIMEZONE\r\nTZID:Hostile\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:FREQ="
       "MINUTELY\r\n"
       "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:"
       "19700101T000030\r\n"
       "RRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
       "BEGIN:VEVENT\r\nUID:hostile\r\nDTSTART;TZID=Hostile:20240610T090000\r\nDURATION:PT1H\r\nEND:"
       "VEVENT\r\n" +
           after,
       true},
  };
}

class VdirHostileFilesTest : public ::testing::Test {
 protected:
  vdir::ScopedZone zone{"UTC"};
  testing::TempDir root;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};

  void SetUp() override {
    vdir::writeText(
        root / "home" / "plain.ics",
        vdir::calendarText(vdir::hourEvent("plain", "Plain", "20240612T090000Z", "20240612T100000Z")));
  }

  VdirCalendarStore::Options options(VdirCalendarStore::Limits limits) {
    return {root.path(), {}, limits, &logger};
  }
  static VdirCalendarStore::Limits quick() {
    VdirCalendarStore::Limits limits;
    limits.maxTimePerEvent = milliseconds(500);
    return limits;
  }
  std::size_t logged(std::string_view text) const { return vdir::logLinesWith(*logs, text).size(); }
};

TEST_F(VdirHostileFilesTest, EveryHostileShapeIsReadOrLeftOutWithinTheLimitAndTheRestIsRead) {
  const auto shapes = hostileShapes();
  for (const auto& shape : shapes)
    vdir::writeText(root / "work" / (std::string(shape.name) + ".ics"), vdir::calendarText(shape.text));
  VdirCalendarStore store(options(quick()));
  const auto started = HostileClock::now();
  const auto events = store.events(vdir::kJune1, vdir::kJune30);
  // Each of these takes libical minutes; here, the limit per event and a restart.
  EXPECT_LT(HostileClock::now() - started, std::chrono::seconds(20));
  ASSERT_TRUE(events);
  EXPECT_EQ(vdir::eventsOf(*events, "plain").size(), 1u);
  EXPECT_EQ(vdir::eventsOf(*events, "after").size(), shapes.size());  // the rest of every file
  const auto zoned = vdir::eventsOf(*events, "hostile");
  ASSERT_EQ(zoned.size(), 1u);  // the zone's rule is ignored; the event itself is read
  EXPECT_EQ(zoned[0]->calendar->identifier, "work");
  EXPECT_EQ(zoned[0]->startMs, vdir::utcMsOf(2024, 6, 10, 9));  // an unknown zone: the host's time
  EXPECT_EQ(logged("gave up 2 events that took the calendar reader too much time or memory"), 1u);
  EXPECT_EQ(logged("ignored 1 time zone definitions with rules finer than yearly"), 1u);

  // What was given up stays given up while the file is unchanged: the next
  // read does not wait on it again.
  logs->clear();
  const auto again = store.events(vdir::kJune1, vdir::kJune30);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size(), events->size());
  EXPECT_EQ(logged("gave up"), 0u);
}

TEST_F(VdirHostileFilesTest, AFileThatKeepsHangingIsGivenUpWhole) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    text += "BEGIN:VEVENT\r\nUID:hang-" + std::to_string(i) +
            "\r\nDTSTART:20240101T000000Z\r\nRRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\n";
  }
  vdir::writeText(root / "work" / "hangs.ics", vdir::calendarText(text));
  auto limits = quick();
  limits.maxSkippedEventsPerFile = 2;
  VdirCalendarStore store(options(limits));
  const auto events = store.events(vdir::kJune1, vdir::kJune30);
  ASSERT_TRUE(events);
  EXPECT_EQ(events->size(), 1u);  // the plain one
  EXPECT_EQ(logged("gave up 2 events"), 1u);
  EXPECT_EQ(logged("gave up 1 calendar files that took too much time or memory to read"), 1u);
}

TEST_F(VdirHostileFilesTest, OccurrencesShareTheirEventsTextWithinABound) {
  // 4,000 occurrences of an event with 64 KiB of summary, description,
  // location and attendee name: a gibibyte if every occurrence had it all.
  const std::string big(64 * 1024, 'x');
  vdir::writeText(
      root / "work" / "series.ics",
      vdir::calendarText("BEGIN:VEVENT\r\nUID:series\r\nDTSTART:20240610T000000Z\r\nDURATION:PT1M\r\n"
                         "RRULE:FREQ=MINUTELY;COUNT=4000\r\nSUMMARY:" +
                         big + "\r\nDESCRIPTION:" + big + "\r\nLOCATION:" + big + "\r\nATTENDEE;CN=" + big +
                         ":mailto:someone@example.com\r\nEND:VEVENT\r\n"));
  const VdirCalendarStore::Limits limits;
  VdirCalendarStore store(options(limits));
  const auto events = store.events(vdir::kJune1, vdir::kJune30);
  ASSERT_TRUE(events);
  const auto series = vdir::eventsOf(*events, "series");
  ASSERT_EQ(series.size(), 4000u);
  std::size_t text = 0;
  for (const auto* event : series) {
    text += event->title->size() + event->notes->size() + event->location->size() +
            event->attendees.at(0).name.value_or("").size() + event->attendees.at(0).url.size();
  }
  EXPECT_LE(text, limits.maxSeriesTextBytes);
  EXPECT_GT(series[0]->title->size(), 0u);
  EXPECT_EQ(logged("shortened the text of 1 recurring events"), 1u);
}

TEST_F(VdirHostileFilesTest, AReadOverItsBudgetFailsWithALoggedErrorAndTheNextReadStartsAfresh) {
  std::string many;
  for (int i = 0; i < 40; ++i) {
    many += vdir::hourEvent("many-" + std::to_string(i), std::string(1000, 'a'), "20240611T090000Z",
                            "20240611T100000Z");
  }
  vdir::writeText(root / "work" / "many.ics", vdir::calendarText(many));
  auto limits = quick();
  limits.maxReadTextBytes = 20 * 1000;
  VdirCalendarStore store(options(limits));
  EXPECT_EQ(store.events(vdir::kJune1, vdir::kJune30), std::nullopt);
  const auto errors = vdir::logLinesWith(*logs, "more events or event text than one read may take");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].level, LogLevel::Error);
  EXPECT_EQ(errors[0].category, LogCategory::Calendar);

  // Through the source: the sync ends as failed, logged; a later one reads again.
  CalendarStoreEventSource source({[&] { return std::make_unique<VdirCalendarStore>(options(limits)); },
                                   &CalendarCapabilityMatrix::builtIn(), 12, &logger});
  auto fetch = [&] {
    std::promise<CalendarFetchOutcome> answer;
    source.fetchEvents(vdir::kJune1, vdir::kJune30,
                       [&](CalendarFetchOutcome o) { answer.set_value(std::move(o)); });
    return answer.get_future().get();
  };
  EXPECT_EQ(fetch().kind, CalendarFetchOutcome::Kind::failed);
  EXPECT_EQ(logged("the calendars could not be read; this sync ends as failed"), 1u);
  fs::remove(root / "work" / "many.ics");
  const auto next = fetch();
  ASSERT_EQ(next.kind, CalendarFetchOutcome::Kind::events);
  EXPECT_EQ(next.events.size(), 1u);
}

TEST_F(VdirHostileFilesTest, AReaderOverItsMemoryIsKilledAndItsEventGivenUp) {
  // Every second of centuries: the reader's list of starts outgrows its memory long before its time.
  vdir::writeText(
      root / "work" / "huge.ics",
      vdir::calendarText("BEGIN:VEVENT\r\nUID:huge\r\nDTSTART:20000101T000000Z\r\nDURATION:PT1S\r\n"
                         "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n" +
                         vdir::hourEvent("after", "After", "20240614T090000Z", "20240614T100000Z")));
  VdirCalendarStore::Limits limits;
  limits.maxTimePerEvent = std::chrono::seconds(60);
  limits.maxRecurrenceSteps = 1'000'000'000;
  limits.maxInstancesPerSeries = 1'000'000'000;
  limits.maxReaderMemoryBytes = 96u << 20;
  VdirCalendarStore store(options(limits));
  const auto events = store.events(vdir::utcMsOf(2000, 1, 1), vdir::utcMsOf(2100, 1, 1));
  ASSERT_TRUE(events);
  EXPECT_TRUE(vdir::eventsOf(*events, "huge").empty());
  EXPECT_EQ(vdir::eventsOf(*events, "after").size(), 1u);
  EXPECT_EQ(logged("gave up 1 events that took the calendar reader too much time or memory"), 1u);
}

TEST_F(VdirHostileFilesTest, ACancelledReadEndsAtOnceAndSoDoesEveryLaterOne) {
  vdir::writeText(root / "work" / "minutely.ics", vdir::calendarText(hostileShapes()[1].text));
  VdirCalendarStore::Limits slow;
  slow.maxTimePerEvent = std::chrono::seconds(120);  // far longer than the test waits
  VdirCalendarStore store(options(slow));
  auto reading = std::async(std::launch::async, [&] { return store.events(vdir::kJune1, vdir::kJune30); });
  std::this_thread::sleep_for(milliseconds(300));
  store.cancel();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(reading.get(), std::nullopt);
  EXPECT_EQ(store.events(vdir::kJune1, vdir::kJune30), std::nullopt);
  EXPECT_TRUE(store.event("work/hostile").failed);

  // The source cancels when it goes, so whoever releases it never waits on a read.
  auto source = std::make_unique<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
      [&] { return std::make_unique<VdirCalendarStore>(options(slow)); },
      &CalendarCapabilityMatrix::builtIn(), 12});
  std::promise<CalendarFetchOutcome> answer;
  source->fetchEvents(vdir::kJune1, vdir::kJune30,
                      [&](CalendarFetchOutcome o) { answer.set_value(std::move(o)); });
  std::this_thread::sleep_for(milliseconds(300));
  auto released = std::async(std::launch::async, [&] { source.reset(); });
  ASSERT_EQ(released.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answer.get_future().get().kind, CalendarFetchOutcome::Kind::failed);
}

TEST_F(VdirHostileFilesTest, AReaderThatCannotStartOrAnswerFailsTheReadAndItsMessagesGoToTheLog) {
  auto limits = quick();
  auto withProgram = [&](const fs::path& program) {
    auto o = options(limits);
    o.readerProgram = program;
    return o;
  };
  VdirCalendarStore missing(withProgram(root / "no-such-program"));
  EXPECT_EQ(missing.events(vdir::kJune1, vdir::kJune30), std::nullopt);
  EXPECT_EQ(logged("the calendar reader could not be started"), 1u);

  // A program that only complains, as libical does on standard error, and
  // says something no log may hold.
  const std::string libicalText = icalerror_strerror(ICAL_MALFORMEDDATA_ERROR);
  const fs::path program = root / "complains.sh";
  vdir::writeText(program, "#!/bin/sh\necho 'icalerror.c:89: " + libicalText +
                               "' >&2\necho 'Secret planning with Ada' >&2\nexit 0\n");
  ::chmod(program.c_str(), 0700);
  VdirCalendarStore complaining(withProgram(program));
  EXPECT_EQ(complaining.events(vdir::kJune1, vdir::kJune30), std::nullopt);
  EXPECT_EQ(logged("calendar: libical: " + libicalText + " (1 times)"), 1u);
  EXPECT_EQ(logged("1 lines of messages that are not logged"), 1u);
  EXPECT_EQ(logged("Secret"), 0u);
}

}  // namespace
}  // namespace orlune
