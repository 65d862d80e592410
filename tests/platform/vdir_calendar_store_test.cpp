#include "platform/vdir_calendar_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "calendar/calendar_store_event_source.h"
#include "platform/inotify_calendar_change_signals.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kJune1 = 1'717'200'000'000;   // 2024-06-01T00:00:00Z
constexpr std::int64_t kJune30 = 1'719'705'600'000;  // 2024-06-30T00:00:00Z
constexpr std::int64_t kHourMs = 3'600'000;

std::int64_t utcMsOf(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string calendarText(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

const char* const kWeekly =
    "BEGIN:VEVENT\r\nUID:weekly-1\r\nSUMMARY:Team sync\r\n"
    "DTSTART;TZID=Europe/Berlin:20240603T100000\r\nDTEND;TZID=Europe/Berlin:20240603T103000\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=6\r\nEXDATE;TZID=Europe/Berlin:20240610T100000\r\n"
    "ORGANIZER;CN=Me:mailto:Me@Example.com\r\n"
    "ATTENDEE;CN=Ada Lovelace;PARTSTAT=ACCEPTED:mailto:ada@example.com\r\n"
    "ATTENDEE;PARTSTAT=DECLINED:mailto:bob@example.com\r\n"
    "ATTENDEE;CN=Me;PARTSTAT=TENTATIVE:mailto:me@example.com\r\n"
    "LOCATION:Room 4 https://zoom.us/j/123\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:weekly-1\r\nRECURRENCE-ID;TZID=Europe/Berlin:20240617T100000\r\nSUMMARY:Team sync "
    "(moved)\r\n"
    "DTSTART;TZID=Europe/Berlin:20240617T110000\r\nDTEND;TZID=Europe/Berlin:20240617T113000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:weekly-1\r\nRECURRENCE-ID;TZID=Europe/Berlin:20240624T100000\r\nSTATUS:CANCELLED\r\n"
    "DTSTART;TZID=Europe/Berlin:20240624T100000\r\nDTEND;TZID=Europe/"
    "Berlin:20240624T103000\r\nEND:VEVENT\r\n";

const char* const kCustomZone =
    "BEGIN:VTIMEZONE\r\nTZID:Custom Plus Three\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\nUID:custom-1\r\nSUMMARY:Custom zone\r\nDTSTART;TZID=Custom Plus "
    "Three:20240605T120000\r\n"
    "DURATION:PT1H\r\nEND:VEVENT\r\n";

class VdirCalendarStoreTest : public ::testing::Test {
 protected:
  testing::TempDir root;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  std::optional<std::string> savedTz;

  void SetUp() override {
    if (const char* tz = ::getenv("TZ")) savedTz = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    writeText(root / "work" / "displayname", "Work\n");
    writeText(root / "work" / "color", "#1a2b3c\n");
    writeText(root / "work" / "weekly.ics", calendarText(kWeekly));
    writeText(root / "work" / "custom.ics", calendarText(kCustomZone));
    writeText(
        root / "work" / "allday.ics",
        calendarText("BEGIN:VEVENT\r\nUID:allday-1\r\nSUMMARY:Offsite\r\nDTSTART;VALUE=DATE:20240612\r\n"
                     "DTEND;VALUE=DATE:20240614\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n"));
    writeText(root / "work" / "multizone.ics",
              calendarText("BEGIN:VEVENT\r\nUID:flight-1\r\nSUMMARY:Flight\r\n"
                           "DTSTART;TZID=America/New_York:20240611T090000\r\n"
                           "DTEND;TZID=Europe/Berlin:20240611T170000\r\n"
                           "X-MICROSOFT-CDO-BUSYSTATUS:OOF\r\nEND:VEVENT\r\n"));
    writeText(root / "work" / "broken.ics", "this is not a calendar \x01\x02 at all");
    writeText(
        root / "home" / "bad-text.ics",
        calendarText("BEGIN:VEVENT\r\nUID:bad-1\r\nSUMMARY:Caf\xe9 \xff time\r\nDTSTART:20240615T180000Z\r\n"
                     "DTEND:20240615T190000Z\r\nURL:https://meet.google.com/abc-defg-hij\r\nEND:VEVENT\r\n"));
    writeText(root / "home" / "outside.ics",
              calendarText("BEGIN:VEVENT\r\nUID:old-1\r\nSUMMARY:Long ago\r\nDTSTART:20200101T100000Z\r\n"
                           "DTEND:20200101T110000Z\r\nEND:VEVENT\r\n"));
  }
  void TearDown() override {
    if (savedTz) {
      ::setenv("TZ", savedTz->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  VdirCalendarStore store(VdirCalendarStore::Limits limits = {}) {
    return VdirCalendarStore({root.path(), {"ME@example.com"}, limits, &logger});
  }
  static const StoreEvent* find(const std::vector<StoreEvent>& events, std::int64_t start) {
    for (const auto& e : events) {
      if (e.startMs == start) return &e;
    }
    return nullptr;
  }
  std::size_t warnings() const { return logs->records().size(); }
};

TEST_F(VdirCalendarStoreTest, Access) {
  EXPECT_EQ(store().authorizationStatus(), CalendarAuthorization::fullAccess);
  EXPECT_EQ(VdirCalendarStore({std::nullopt, {}, {}, nullptr}).authorizationStatus(),
            CalendarAuthorization::notDetermined);
  VdirCalendarStore missing({root / "nowhere", {}, {}, nullptr});
  EXPECT_EQ(missing.authorizationStatus(), CalendarAuthorization::denied);
  EXPECT_FALSE(missing.requestFullAccess());
  EXPECT_TRUE(missing.events(kJune1, kJune30)->empty());
}

TEST_F(VdirCalendarStoreTest, RecurringSeriesWithAnExceptionAndACancelledOccurrence) {
  const auto events = store().events(kJune1, kJune30).value();
  std::vector<const StoreEvent*> weekly;
  for (const auto& e : events) {
    if (e.externalIdentifier == "weekly-1") weekly.push_back(&e);
  }
  ASSERT_EQ(weekly.size(), 3u);  // June 3, the moved June 17, the cancelled June 24; June 10 excluded
  const auto* first = find(events, utcMsOf(2024, 6, 3, 8));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->endMs, utcMsOf(2024, 6, 3, 8, 30));
  EXPECT_EQ(first->eventIdentifier, "work/weekly-1");
  EXPECT_EQ(first->externalIdentifier, "weekly-1");
  EXPECT_TRUE(first->hasRecurrenceRules);
  EXPECT_EQ(first->occurrenceDateMs, first->startMs);
  EXPECT_EQ(first->title, "Team sync");
  ASSERT_NE(first->calendar, nullptr);
  EXPECT_EQ(first->calendar->identifier, "work");
  EXPECT_EQ(first->calendar->title, "Work");
  EXPECT_EQ(calendarColorHex(first->calendar->color), "#1A2B3C");
  EXPECT_EQ(first->availability, StoreAvailability::busy);
  ASSERT_EQ(first->attendees.size(), 3u);
  EXPECT_EQ(first->attendees[0].name, "Ada Lovelace");
  EXPECT_EQ(first->attendees[0].status, StoreParticipantStatus::accepted);
  EXPECT_FALSE(first->attendees[0].isCurrentUser);
  EXPECT_EQ(first->attendees[1].name, std::nullopt);
  EXPECT_EQ(first->attendees[1].url, "mailto:bob@example.com");
  EXPECT_EQ(first->attendees[1].status, StoreParticipantStatus::declined);
  EXPECT_TRUE(first->attendees[2].isCurrentUser);
  ASSERT_TRUE(first->organizer.has_value());
  EXPECT_TRUE(first->organizer->isCurrentUser);

  const auto* moved = find(events, utcMsOf(2024, 6, 17, 9));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->title, "Team sync (moved)");
  EXPECT_EQ(moved->occurrenceDateMs, utcMsOf(2024, 6, 17, 8));
  EXPECT_NE(moved->eventIdentifier, first->eventIdentifier);
  EXPECT_EQ(find(events, utcMsOf(2024, 6, 17, 8)), nullptr);  // the original slot is gone
  const auto* cancelled = find(events, utcMsOf(2024, 6, 24, 8));
  ASSERT_NE(cancelled, nullptr);
  EXPECT_TRUE(cancelled->cancelled);
  EXPECT_EQ(find(events, utcMsOf(2024, 6, 10, 8)), nullptr);
}

TEST_F(VdirCalendarStoreTest, AllDayMultiZoneAndOwnZones) {
  const auto events = store().events(kJune1, kJune30).value();
  const auto* allDay = find(events, utcMsOf(2024, 6, 12));
  ASSERT_NE(allDay, nullptr);
  EXPECT_TRUE(allDay->isAllDay);
  EXPECT_EQ(allDay->endMs, utcMsOf(2024, 6, 14));
  EXPECT_EQ(allDay->availability, StoreAvailability::free);
  const auto* flight = find(events, utcMsOf(2024, 6, 11, 13));
  ASSERT_NE(flight, nullptr);
  EXPECT_EQ(flight->endMs, utcMsOf(2024, 6, 11, 15));
  EXPECT_EQ(flight->availability, StoreAvailability::unavailable);
  const auto* custom = find(events, utcMsOf(2024, 6, 5, 9));
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->endMs, utcMsOf(2024, 6, 5, 10));
  EXPECT_EQ(find(events, utcMsOf(2020, 1, 1, 10)), nullptr);  // outside the window
}

TEST_F(VdirCalendarStoreTest, BadDataIsRepairedOrSkippedAndTheRestRead) {
  const auto events = store().events(kJune1, kJune30).value();
  const auto* bad = find(events, utcMsOf(2024, 6, 15, 18));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->title, "Caf\xef\xbf\xbd \xef\xbf\xbd time");  // U+FFFD for the broken bytes
  ASSERT_NE(bad->calendar, nullptr);
  EXPECT_EQ(bad->calendar->title, "home");
  EXPECT_EQ(bad->calendar->color, std::nullopt);
  EXPECT_GE(warnings(), 1u);  // the broken file

  // Endless and enormous series, a huge file: skipped, the rest still read.
  writeText(root / "work" / "endless.ics",
            calendarText("BEGIN:VEVENT\r\nUID:endless\r\nDTSTART:20000101T000000Z\r\nDURATION:PT1S\r\n"
                         "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n"));
  writeText(root / "work" / "counted.ics",
            calendarText("BEGIN:VEVENT\r\nUID:counted\r\nDTSTART:20000101T000000Z\r\nDURATION:PT1S\r\n"
                         "RRULE:FREQ=MINUTELY;COUNT=900000000\r\nEND:VEVENT\r\n"));
  writeText(root / "work" / "huge.ics",
            calendarText("BEGIN:VEVENT\r\nUID:huge\r\nDESCRIPTION:" + std::string(200 * 1024, 'x') +
                         "\r\nDTSTART:20240602T100000Z\r\nEND:VEVENT\r\n"));
  VdirCalendarStore::Limits limits;
  limits.maxFileBytes = 128 * 1024;
  const auto started = std::chrono::steady_clock::now();
  const auto again = store(limits).events(kJune1, kJune30).value();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  for (const auto& e : again) {
    EXPECT_NE(e.externalIdentifier, "endless");
    EXPECT_NE(e.externalIdentifier, "counted");
    EXPECT_NE(e.externalIdentifier, "huge");
  }
  EXPECT_EQ(again.size(), events.size());
  auto logged = [&](std::string_view text) {
    int n = 0;
    for (const auto& record : logs->records()) n += record.message.find(text) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(logged("skipped 2 recurring events with too many occurrences"), 1);
  EXPECT_EQ(logged("skipped 1 calendar files that are unreadable or too large"), 1);
  for (const auto& record : logs->records()) EXPECT_EQ(record.category, LogCategory::Calendar);
}

TEST_F(VdirCalendarStoreTest, TheSourceOverTheFoldersDropsCancelledAndFindsTheUser) {
  CalendarStoreEventSource source({[this] {
                                     return std::make_unique<VdirCalendarStore>(
                                         VdirCalendarStore::Options{root.path(), {"me@example.com"}});
                                   },
                                   &CalendarCapabilityMatrix::builtIn(), 12});
  std::promise<CalendarFetchOutcome> promise;
  source.fetchEvents(kJune1, kJune30, [&](CalendarFetchOutcome o) { promise.set_value(std::move(o)); });
  const auto outcome = promise.get_future().get();
  ASSERT_EQ(outcome.kind, CalendarFetchOutcome::Kind::events);
  int weekly = 0;
  for (const auto& e : outcome.events) {
    if (e.title.rfind("Team sync", 0) != 0) continue;
    ++weekly;
    EXPECT_TRUE(e.recurrenceID.has_value());
  }
  EXPECT_EQ(weekly, 2);
  const auto& first = *std::find_if(outcome.events.begin(), outcome.events.end(),
                                    [](const CalendarEventData& e) { return e.title == "Team sync"; });
  EXPECT_EQ(first.responseStatus, "tentative");
  EXPECT_TRUE(first.selfOrganized);
  EXPECT_EQ(first.attendeeIdentities, (std::vector<std::string>{"Ada Lovelace", "mailto:bob@example.com"}));
  EXPECT_TRUE(first.hasVideoLink);
  EXPECT_TRUE(first.hasPhysicalLocation);
  EXPECT_EQ(first.calendarColorHex, "#1A2B3C");
  EXPECT_EQ(first.eventKey, "work/weekly-1@" + std::to_string(utcMsOf(2024, 6, 3, 8)));
}

TEST(InotifyCalendarChangeSignalsTest, ABurstOfWritesGivesOneChange) {
  testing::TempDir root;
  testing::TempDir zoneFolder;
  fs::create_directories(root / "work");
  InotifyCalendarChangeSignals signals(
      {root.path(), zoneFolder.path(), std::chrono::milliseconds(300), std::chrono::milliseconds(10000)});
  std::atomic<int> storeChanges{0};
  std::atomic<int> zoneChanges{0};
  signals.start([&] { ++storeChanges; }, [&] { ++zoneChanges; });
  for (int i = 0; i < 300; ++i) writeText(root / "work" / ("e" + std::to_string(i) + ".ics"), "x");
  auto waitFor = [](std::atomic<int>& counter, int value) {
    for (int i = 0; i < 100 && counter.load() < value; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  waitFor(storeChanges, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(storeChanges.load(), 1);
  // A calendar folder made later is watched too.
  fs::create_directories(root / "home");
  waitFor(storeChanges, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  writeText(root / "home" / "a.ics", "x");
  waitFor(storeChanges, 3);
  EXPECT_EQ(storeChanges.load(), 3);
  writeText(zoneFolder / "localtime", "zone");
  writeText(zoneFolder / "other", "not the zone");
  waitFor(zoneChanges, 1);
  EXPECT_EQ(zoneChanges.load(), 1);
  signals.stop();
  writeText(root / "work" / "after.ics", "x");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(storeChanges.load(), 3);
}

}  // namespace
}  // namespace orlune
