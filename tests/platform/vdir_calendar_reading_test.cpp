#include <gtest/gtest.h>

#include <future>
#include <set>
#include <tuple>

#include "base/logger.h"
#include "calendar/calendar_store_event_source.h"
#include "platform/vdir_calendar_files.h"
#include "platform/vdir_calendar_store.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
namespace vdir = testing::vdir;

class VdirCalendarReadingTest : public ::testing::Test {
 protected:
  vdir::ScopedZone zone{"UTC"};
  testing::TempDir root;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};

  VdirCalendarStore::Options options(VdirCalendarStore::Limits limits = {}) {
    return {root.path(), {"me@example.com"}, limits, &logger};
  }
  std::vector<StoreEvent> read(VdirCalendarStore& store) {
    auto events = store.events(vdir::kJune1, vdir::kJune30);
    EXPECT_TRUE(events.has_value());
    return events.value_or(std::vector<StoreEvent>{});
  }
  // Identifier and times of each event, in order.
  static std::set<std::tuple<std::string, std::int64_t, std::int64_t>> spans(
      const std::vector<StoreEvent>& events) {
    std::set<std::tuple<std::string, std::int64_t, std::int64_t>> out;
    for (const auto& e : events) out.emplace(e.eventIdentifier.value_or(""), e.startMs, e.endMs);
    return out;
  }
  std::vector<CalendarEventData> fetched() {
    CalendarStoreEventSource source({[this] { return std::make_unique<VdirCalendarStore>(options()); },
                                     &CalendarCapabilityMatrix::builtIn(), 12});
    std::promise<CalendarFetchOutcome> answer;
    source.fetchEvents(vdir::kJune1, vdir::kJune30,
                       [&](CalendarFetchOutcome o) { answer.set_value(std::move(o)); });
    auto outcome = answer.get_future().get();
    EXPECT_EQ(outcome.kind, CalendarFetchOutcome::Kind::events);
    return outcome.events;
  }
};

TEST_F(VdirCalendarReadingTest, AFoldInsideACharacterIsJoinedBeforeTheTextIsRepaired) {
  // "Café résumé — review" folded inside "é" (C3|A9) and inside "—" (E2 80|94),
  // once with CRLF and a space, once with a bare LF and a tab.
  const std::string summary = "SUMMARY:Caf\xC3\r\n \xA9 r\xC3\xA9sum\xC3\xA9 \xE2\x80\n\t\x94 review\r\n";
  vdir::writeText(root / "work" / "folded.ics",
                  vdir::calendarText("BEGIN:VEVENT\r\nUID:folded\r\n" + summary +
                                     "DTSTART:20240610T090000Z\r\nDTEND:20240610T100000Z\r\nEND:VEVENT\r\n"));
  VdirCalendarStore store(options());
  const auto events = read(store);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].title, "Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 review");
}

TEST_F(VdirCalendarReadingTest, OneInvitationInTwoCalendarsIsTwoEvents) {
  const std::string invitation = vdir::calendarText(
      vdir::hourEvent("invite@example.com", "Planning", "20240610T090000Z", "20240610T100000Z"));
  vdir::writeText(root / "home" / "invite.ics", invitation);
  vdir::writeText(root / "work" / "invite.ics", invitation);

  VdirCalendarStore store(options());
  const auto events = read(store);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].calendar->identifier, "home");
  EXPECT_EQ(events[1].calendar->identifier, "work");
  EXPECT_EQ(events[0].eventIdentifier, "home/invite@example.com");
  EXPECT_EQ(events[1].eventIdentifier, "work/invite@example.com");
  EXPECT_EQ(events[0].externalIdentifier, events[1].externalIdentifier);
  EXPECT_EQ(store.event("work/invite@example.com").event->calendar->identifier, "work");
  EXPECT_EQ(store.event("home/invite@example.com").event->calendar->identifier, "home");

  // Stored by their keys, which must differ for both to be kept.
  const auto data = fetched();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_NE(data[0].eventKey, data[1].eventKey);
  EXPECT_NE(data[0].calendarID, data[1].calendarID);
}

TEST_F(VdirCalendarReadingTest, AWindowsZoneNameIsReadThroughTheWindowsZoneTable) {
  struct Case {
    const char* tzid;
    std::int64_t startUtc;  // 2024-06-10 09:00 in the zone
  };
  const Case cases[] = {
      {"Eastern Standard Time", vdir::utcMsOf(2024, 6, 10, 13)},   // New York, summer time
      {"W. Europe Standard Time", vdir::utcMsOf(2024, 6, 10, 7)},  // Berlin, summer time
      {"Tokyo Standard Time", vdir::utcMsOf(2024, 6, 10, 0)},
      {"Europe/Lisbon", vdir::utcMsOf(2024, 6, 10, 8)},          // an IANA name stays one
      {"Nowhere Standard Time", vdir::utcMsOf(2024, 6, 10, 9)},  // unknown: the host's time (UTC here)
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    vdir::writeText(root / "work" / ("zone" + std::to_string(i) + ".ics"),
                    vdir::calendarText("BEGIN:VEVENT\r\nUID:zone-" + std::to_string(i) +
                                       "\r\nDTSTART;TZID=" + cases[i].tzid +
                                       ":20240610T090000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n"));
  }
  // Files that carry the same VTIMEZONE share its reading.
  const std::string plusThree =
      "BEGIN:VTIMEZONE\r\nTZID:Plus Three\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  for (int day : {10, 11}) {
    vdir::writeText(root / "work" / ("own" + std::to_string(day) + ".ics"),
                    vdir::calendarText(plusThree + "BEGIN:VEVENT\r\nUID:own-" + std::to_string(day) +
                                       "\r\nDTSTART;TZID=Plus Three:202406" + std::to_string(day) +
                                       "T090000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n"));
  }
  VdirCalendarStore store(options());
  const auto events = read(store);
  for (int day : {10, 11}) {
    const auto found = vdir::eventsOf(events, "own-" + std::to_string(day));
    ASSERT_EQ(found.size(), 1u) << day;
    EXPECT_EQ(found[0]->startMs, vdir::utcMsOf(2024, 6, day, 6)) << day;
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto found = vdir::eventsOf(events, "zone-" + std::to_string(i));
    ASSERT_EQ(found.size(), 1u) << cases[i].tzid;
    EXPECT_EQ(found[0]->startMs, cases[i].startUtc) << cases[i].tzid;
    EXPECT_EQ(found[0]->endMs, cases[i].startUtc + vdir::kHourMs) << cases[i].tzid;
  }
}

TEST_F(VdirCalendarReadingTest, AFileOfManyMebibytesIsRead) {
  // About 6 MiB: years of events before the window, one inside it.
  std::string body;
  for (int i = 0; body.size() < (6u << 20); ++i) {
    const int year = 2000 + i % 20;
    body += vdir::hourEvent("old-" + std::to_string(i),
                            "Old meeting " + std::to_string(i) + std::string(200, 'x'),
                            std::to_string(year) + "0110T090000Z", std::to_string(year) + "0110T100000Z");
  }
  body += vdir::hourEvent("current", "Current meeting", "20240612T090000Z", "20240612T100000Z");
  vdir::writeText(root / "work" / "calendar.ics", vdir::calendarText(body));
  ASSERT_GT(fs::file_size(root / "work" / "calendar.ics"), 4u << 20);
  VdirCalendarStore store(options());
  const auto events = read(store);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].title, "Current meeting");
}

TEST_F(VdirCalendarReadingTest, AFileThatCannotBeReadThisTimeKeepsItsLastGoodEvents) {
  const fs::path file = root / "work" / "team.ics";
  const std::string good =
      vdir::calendarText(vdir::hourEvent("team-1", "Team", "20240611T090000Z", "20240611T100000Z") +
                         vdir::hourEvent("team-2", "Team again", "20240618T090000Z", "20240618T100000Z"));
  vdir::writeText(
      root / "work" / "other.ics",
      vdir::calendarText(vdir::hourEvent("other", "Other", "20240612T090000Z", "20240612T100000Z")));
  VdirCalendarStore::Limits limits;
  limits.maxFileBytes = 64 * 1024;
  limits.maxTimePerEvent = std::chrono::milliseconds(500);
  const std::pair<const char*, std::string> unreadable[] = {
      {"not iCalendar (half written)", good.substr(0, 40)},
      {"grown past the size limit",
       vdir::calendarText(
           vdir::hourEvent("team-1", std::string(80 * 1024, 'x'), "20240611T090000Z", "20240611T100000Z"))},
      // Only the event given up keeps its last good read; the rest is read afresh.
      {"an event libical never finishes",
       vdir::calendarText("BEGIN:VEVENT\r\nUID:team-1\r\nDTSTART:20240101T000000Z\r\nDURATION:PT1S\r\n"
                          "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\n" +
                          vdir::hourEvent("team-2", "Team again", "20240618T090000Z", "20240618T100000Z"))},
  };
  for (const auto& [why, text] : unreadable) {
    vdir::writeText(file, good);
    VdirCalendarStore store(options(limits));
    const auto before = spans(read(store));
    ASSERT_EQ(before.size(), 3u) << why;
    vdir::writeText(file, text);
    EXPECT_EQ(spans(read(store)), before) << why;
  }
  EXPECT_EQ(vdir::logLinesWith(*logs, "kept the events of 1 calendar files").size(), std::size(unreadable));

  // A file that is gone takes its events with it.
  VdirCalendarStore store(options(limits));
  vdir::writeText(file, good);
  ASSERT_EQ(read(store).size(), 3u);
  fs::remove(file);
  EXPECT_EQ(read(store).size(), 1u);
}

}  // namespace
}  // namespace orlune
