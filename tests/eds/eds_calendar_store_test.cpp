#include "platform/eds_calendar_store.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include "calendar/calendar_store_event_source.h"
#include "eds_test_fixture.h"
#include "platform/eds_bridge_connection.h"
#include "platform/eds_calendar_change_signals.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(EdsCalendarTest, CalendarsComeWithNameColourAccountAndWritableAndFollowTheRegistryLive) {
  ASSERT_TRUE(eds.addCalendar("list-work", "Work", "#3465a4"));
  auto bridge = makeBridge();
  EdsCalendarStore store(storeOptions(bridge));
  ASSERT_EQ(store.authorizationStatus(), CalendarAuthorization::fullAccess);
  const auto work = store.calendar("list-work");
  ASSERT_TRUE(work);
  EXPECT_EQ(work->title, "Work");
  EXPECT_EQ(calendarColorHex(work->color), "#3465A4");
  EXPECT_EQ(work->sourceIdentifier, "local-stub");
  EXPECT_EQ(work->sourceType, StoreSourceType::local);
  EXPECT_TRUE(work->allowsContentModifications);
  const auto listed = store.listCalendars();
  ASSERT_TRUE(listed);
  const auto record =
      std::find_if(listed->begin(), listed->end(), [](const auto& r) { return r.uid == "list-work"; });
  ASSERT_NE(record, listed->end());
  EXPECT_EQ(record->backendName, "local");
  EXPECT_FALSE(record->accountName.empty());

  // A calendar added or removed in the registry is a notice, and in the
  // next listing.
  std::atomic<int> sourceNotices{0};
  EdsCalendarChangeSignals signals({bridge, {}, 5000ms, false});
  const auto id = bridge->addNoticeHandler([&](EdsFrameType type, const std::string&) {
    if (type == EdsFrameType::sourcesChanged) ++sourceNotices;
  });
  signals.start([] {}, [] {});
  std::this_thread::sleep_for(300ms);
  const int before = sourceNotices;
  ASSERT_TRUE(eds.addCalendar("list-home", "Home", "#73d216"));
  EXPECT_TRUE(eventually([&] { return sourceNotices > before; }));
  EXPECT_TRUE(store.calendar("list-home"));
  const int afterAdd = sourceNotices;
  ASSERT_TRUE(eds.client({"remove-calendar", "list-home"}));
  EXPECT_TRUE(eventually([&] { return sourceNotices > afterAdd; }));
  EXPECT_FALSE(store.calendar("list-home"));
  bridge->removeNoticeHandler(id);
  signals.stop();

  // A calendar the user left out is not among the store's.
  auto options = storeOptions(bridge);
  options.excludedCalendars = {"list-work"};
  EdsCalendarStore without(options);
  EXPECT_FALSE(without.calendar("list-work"));
}

constexpr const char* kPlusFiveThirty =
    "BEGIN:VTIMEZONE\r\nTZID:Test/Plus-Five-Thirty\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nTZNAME:PFT\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

std::string eventsOfAWindow() {
  return std::string(kPlusFiveThirty) +
         // A plain event, marked free.
         "BEGIN:VEVENT\r\nUID:plain-1\r\nDTSTART:20300610T090000Z\r\nDTEND:20300610T100000Z\r\nSUMMARY:"
         "Plain\r\n"
         "TRANSP:TRANSPARENT\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n"
         // A weekly series in Berlin with one occurrence left out and one moved.
         "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTART;TZID=Europe/Berlin:20300603T100000\r\n"
         "DTEND;TZID=Europe/Berlin:20300603T110000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
         "EXDATE;TZID=Europe/Berlin:20300610T100000\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:weekly-1\r\nRECURRENCE-ID;TZID=Europe/Berlin:20300617T100000\r\n"
         "DTSTART;TZID=Europe/Berlin:20300617T140000\r\nDTEND;TZID=Europe/Berlin:20300617T150000\r\n"
         "SUMMARY:Weekly moved\r\nEND:VEVENT\r\n"
         // An all-day event.
         "BEGIN:VEVENT\r\nUID:allday-1\r\nDTSTART;VALUE=DATE:20300612\r\nDTEND;VALUE=DATE:20300613\r\n"
         "SUMMARY:Holiday\r\nEND:VEVENT\r\n"
         // A meeting with attendees, the user among them.
         "BEGIN:VEVENT\r\nUID:meeting-1\r\nDTSTART:20300611T150000Z\r\nDTEND:20300611T160000Z\r\n"
         "SUMMARY:Review\r\nORGANIZER;CN=Boss:mailto:boss@example.com\r\n"
         "ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.com\r\n"
         "ATTENDEE;PARTSTAT=TENTATIVE:mailto:Me@Example.com\r\n"
         "ATTENDEE;CN=Bob;PARTSTAT=DECLINED:mailto:bob@example.com\r\nEND:VEVENT\r\n"
         // An event in a zone only the calendar's own VTIMEZONE knows.
         "BEGIN:VEVENT\r\nUID:zone-1\r\nDTSTART;TZID=Test/Plus-Five-Thirty:20300613T093000\r\n"
         "DTEND;TZID=Test/Plus-Five-Thirty:20300613T103000\r\nSUMMARY:Far away\r\nEND:VEVENT\r\n"
         // Outside the window.
         "BEGIN:VEVENT\r\nUID:later-1\r\nDTSTART:20301010T090000Z\r\nDTEND:20301010T100000Z\r\n"
         "SUMMARY:Later\r\nEND:VEVENT\r\n";
}

TEST_F(EdsCalendarTest, EventsOfAWindowWithSeriesAllDayAttendeesAndZones) {
  ASSERT_TRUE(eds.addCalendar("window-cal", "Window", "#ff0000"));
  ASSERT_TRUE(eds.put("window-cal", eventsOfAWindow()));
  EdsCalendarStore store(storeOptions(makeBridge()));
  ASSERT_EQ(store.authorizationStatus(), CalendarAuthorization::fullAccess);
  const auto all = store.events(utcMs(2030, 6, 1), utcMs(2030, 7, 31));
  ASSERT_TRUE(all);
  const auto events = ofCalendar(*all, "window-cal");

  struct Expected {
    std::string identifier;
    std::int64_t start;
    std::int64_t end;
    std::optional<std::int64_t> occurrence;
  };
  const std::vector<Expected> expected{
      {"window-cal/weekly-1", utcMs(2030, 6, 3, 8), utcMs(2030, 6, 3, 9), utcMs(2030, 6, 3, 8)},
      {"window-cal/plain-1", utcMs(2030, 6, 10, 9), utcMs(2030, 6, 10, 10), std::nullopt},
      {"window-cal/meeting-1", utcMs(2030, 6, 11, 15), utcMs(2030, 6, 11, 16), std::nullopt},
      // Midnight to midnight in New York.
      {"window-cal/allday-1", utcMs(2030, 6, 12, 4), utcMs(2030, 6, 13, 4), std::nullopt},
      {"window-cal/zone-1", utcMs(2030, 6, 13, 4), utcMs(2030, 6, 13, 5), std::nullopt},
      {"window-cal/weekly-1#20300617T100000", utcMs(2030, 6, 17, 12), utcMs(2030, 6, 17, 13),
       utcMs(2030, 6, 17, 8)},
      {"window-cal/weekly-1", utcMs(2030, 6, 24, 8), utcMs(2030, 6, 24, 9), utcMs(2030, 6, 24, 8)},
      {"window-cal/weekly-1", utcMs(2030, 7, 1, 8), utcMs(2030, 7, 1, 9), utcMs(2030, 7, 1, 8)},
      {"window-cal/weekly-1", utcMs(2030, 7, 8, 8), utcMs(2030, 7, 8, 9), utcMs(2030, 7, 8, 8)},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].identifier);
    EXPECT_EQ(events[i].eventIdentifier, expected[i].identifier);
    EXPECT_EQ(events[i].startMs, expected[i].start);
    EXPECT_EQ(events[i].endMs, expected[i].end);
    EXPECT_EQ(events[i].occurrenceDateMs, expected[i].occurrence);
  }
  EXPECT_EQ(events[0].calendarItemIdentifier, "window-cal/weekly-1");
  EXPECT_EQ(events[0].externalIdentifier, "weekly-1");
  EXPECT_TRUE(events[0].hasRecurrenceRules);
  EXPECT_EQ(events[5].title, "Weekly moved");
  EXPECT_EQ(events[1].availability, StoreAvailability::free);
  EXPECT_EQ(events[1].location, "Room 4");
  EXPECT_EQ(events[2].availability, StoreAvailability::busy);
  EXPECT_TRUE(events[3].isAllDay);
  EXPECT_FALSE(events[1].isAllDay);

  const StoreEvent& meeting = events[2];
  ASSERT_EQ(meeting.attendees.size(), 3u);
  EXPECT_EQ(meeting.attendees[0].name, "Ann");
  EXPECT_EQ(meeting.attendees[0].status, StoreParticipantStatus::accepted);
  EXPECT_FALSE(meeting.attendees[0].isCurrentUser);
  EXPECT_EQ(meeting.attendees[1].status, StoreParticipantStatus::tentative);
  EXPECT_TRUE(meeting.attendees[1].isCurrentUser);
  EXPECT_EQ(meeting.attendees[2].status, StoreParticipantStatus::declined);
  ASSERT_TRUE(meeting.organizer);
  EXPECT_EQ(meeting.organizer->name, "Boss");
  EXPECT_FALSE(meeting.organizer->isCurrentUser);

  // Looked up by identifier: at its own times, a series at its first
  // occurrence.
  const auto series = store.event("window-cal/weekly-1");
  ASSERT_TRUE(series.event);
  EXPECT_EQ(series.event->startMs, utcMs(2030, 6, 3, 8));
  const auto moved = store.event("window-cal/weekly-1#20300617T100000");
  ASSERT_TRUE(moved.event);
  EXPECT_EQ(moved.event->startMs, utcMs(2030, 6, 17, 12));
  EXPECT_EQ(moved.event->occurrenceDateMs, utcMs(2030, 6, 17, 8));
  const auto missing = store.event("window-cal/nothing-here");
  EXPECT_FALSE(missing.event);
  EXPECT_FALSE(missing.failed);
}

// The service's range reads keep a moved occurrence at its old time for a
// client that stays connected (until the service restarts); the store reads
// series by UID and so sees every move at once.
TEST_F(EdsCalendarTest, AnOccurrenceMovedWhileTheBridgeRunsIsSeenAtItsNewTime) {
  ASSERT_TRUE(eds.addCalendar("moves-cal", "Moves", "#00ff00"));
  const std::string series =
      "BEGIN:VEVENT\r\nUID:moving-1\r\nDTSTART:20300603T100000Z\r\nDTEND:20300603T110000Z\r\n"
      "RRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:Daily\r\nEND:VEVENT\r\n";
  auto occurrenceAt = [](int hour) {
    return "BEGIN:VEVENT\r\nUID:moving-1\r\nRECURRENCE-ID:20300605T100000Z\r\nDTSTART:20300605T" +
           std::to_string(hour) + "0000Z\r\nDTEND:20300605T" + std::to_string(hour + 1) +
           "0000Z\r\nSUMMARY:Daily moved\r\nEND:VEVENT\r\n";
  };
  // The series and its first move saved together, as a calendar app saves
  // an occurrence dragged right after it made the series.
  ASSERT_TRUE(eds.put("moves-cal", series + occurrenceAt(14)));
  EdsCalendarStore store(storeOptions(makeBridge()));
  auto startOfThird = [&]() -> std::optional<std::int64_t> {
    const auto all = store.events(utcMs(2030, 6, 1), utcMs(2030, 6, 30));
    if (!all) return std::nullopt;
    for (const auto& event : ofCalendar(*all, "moves-cal")) {
      if (event.occurrenceDateMs == utcMs(2030, 6, 5, 10)) return event.startMs;
    }
    return std::nullopt;
  };
  EXPECT_EQ(startOfThird(), utcMs(2030, 6, 5, 14));
  for (const int hour : {16, 12, 18}) {
    ASSERT_TRUE(eds.put("moves-cal", occurrenceAt(hour)));
    EXPECT_EQ(startOfThird(), utcMs(2030, 6, 5, hour)) << "moved to " << hour << ":00";
  }
}

TEST_F(EdsCalendarTest, AThousandEventsOverAYearAreRead) {
  ASSERT_TRUE(eds.addCalendar("year-cal", "Year", "#0000ff"));
  std::string vevents;
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t start = utcMs(2031, 1, 1, 9) + static_cast<std::int64_t>(i) * 31'536'000'000 / 1000;
    vevents += "BEGIN:VEVENT\r\nUID:year-" + std::to_string(i) + "\r\nDTSTART:" + utcStamp(start) +
               "\r\nDURATION:PT45M\r\nSUMMARY:Meeting " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
  }
  ASSERT_TRUE(eds.put("year-cal", vevents));
  EdsCalendarStore store(storeOptions(makeBridge()));
  const auto all = store.events(utcMs(2031, 1, 1), utcMs(2032, 1, 2));
  ASSERT_TRUE(all);
  const auto events = ofCalendar(*all, "year-cal");
  EXPECT_EQ(events.size(), 1000u);
  std::set<std::string> seen;
  for (const auto& event : events) seen.insert(event.calendarItemIdentifier);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(seen.count("year-cal/year-" + std::to_string(i))) << "event " << i;
  }
}

TEST_F(EdsCalendarTest, OutsideInputIsBounded) {
  ASSERT_TRUE(eds.addCalendar("bounds-cal", "Bounds", "#123456"));
  const std::string longText(200 * 1024, 'x');
  ASSERT_TRUE(eds.put("bounds-cal",
                      "BEGIN:VEVENT\r\nUID:long-1\r\nDTSTART:20300610T090000Z\r\nDTEND:20300610T100000Z\r\n"
                      "SUMMARY:Long\r\nDESCRIPTION:" +
                          longText +
                          "\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:minutely-1\r\nDTSTART:20300610T000000Z\r\nDURATION:PT1M\r\n"
                          "RRULE:FREQ=MINUTELY\r\nSUMMARY:Every minute\r\nEND:VEVENT\r\n"));
  auto options = storeOptions(makeBridge());
  options.limits.maxTextBytes = 1024;
  options.limits.maxInstancesPerSeries = 500;
  EdsCalendarStore store(options);
  const auto all = store.events(utcMs(2030, 6, 10), utcMs(2030, 6, 11));
  ASSERT_TRUE(all);
  const auto events = ofCalendar(*all, "bounds-cal");
  ASSERT_EQ(events.size(), 1u);  // the endless series is left out
  EXPECT_EQ(events[0].eventIdentifier, "bounds-cal/long-1");
  ASSERT_TRUE(events[0].notes);
  EXPECT_EQ(events[0].notes->size(), 1024u);

  // Over the bound of one read as a whole, the read fails.
  options.limits.maxInstancesPerSeries = 5000;
  options.limits.maxReadOccurrences = 100;
  EdsCalendarStore small(options);
  EXPECT_FALSE(small.events(utcMs(2030, 6, 10), utcMs(2030, 6, 11)));
}

// A stalled service fails the read at its deadline; killed, it is started
// again by the bus and the next read works.
TEST_F(EdsCalendarTest, AStalledOrKilledServiceFailsTheReadAndTheNextOneRecovers) {
  ASSERT_TRUE(eds.addCalendar("stall-cal", "Stall", "#abcdef"));
  ASSERT_TRUE(eds.put("stall-cal",
                      "BEGIN:VEVENT\r\nUID:stall-1\r\nDTSTART:20300610T090000Z\r\nDTEND:20300610T100000Z\r\n"
                      "SUMMARY:Stall\r\nEND:VEVENT\r\n"));
  auto options = storeOptions(makeBridge());
  options.callTimeout = 1000ms;
  options.listTimeout = 10000ms;
  options.readTimeout = 4000ms;
  EdsCalendarStore store(options);
  ASSERT_TRUE(store.events(utcMs(2030, 6, 1), utcMs(2030, 6, 30)));
  const auto factory = eds.ownerOf("org.gnome.evolution.dataserver.Calendar8");
  ASSERT_TRUE(factory);
  ASSERT_EQ(::kill(*factory, SIGSTOP), 0);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(store.events(utcMs(2030, 6, 1), utcMs(2030, 6, 30)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
  ASSERT_TRUE(eds.killCalendarFactory());
  ::kill(*factory, SIGCONT);

  std::optional<std::vector<StoreEvent>> again;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!again && std::chrono::steady_clock::now() < deadline)
    again = store.events(utcMs(2030, 6, 1), utcMs(2030, 6, 30));
  ASSERT_TRUE(again);
  EXPECT_EQ(ofCalendar(*again, "stall-cal").size(), 1u);
}

TEST_F(EdsCalendarTest, WithoutTheBridgeProgramTheCalendarsAreUnavailable) {
  EdsBridgeConnection::Options missing;
  missing.program = "/nonexistent/orlune-eds-bridge";
  auto options = storeOptions(std::make_shared<EdsBridgeConnection>(missing));
  EdsCalendarStore store(options);
  EXPECT_EQ(store.authorizationStatus(), CalendarAuthorization::denied);
  EXPECT_FALSE(store.events(0, 1));
}

}  // namespace
}  // namespace orlune::testing
