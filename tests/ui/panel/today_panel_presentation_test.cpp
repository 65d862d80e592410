#include "ui/panel/today_panel_presentation.h"

#include <gtest/gtest.h>

#include "ui/panel/today_panel_actions.h"

namespace orlune {
namespace {

using Subject = TodayPanelModel::RowSubject;
using Tool = TodayNarration::Tool;

constexpr std::int64_t kPanelMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kPanelHour = 3'600'000;
constexpr std::int64_t kPanelMinute = 60'000;

TodayPanelModel::Row panelRow(Subject subject, std::int64_t ms) { return {std::move(subject), ms}; }

Subject panelStream(std::int64_t id, std::vector<std::string> apps) {
  Subject s;
  s.kind = Subject::Case::stream;
  s.id = id;
  for (auto& app : apps) s.tools.push_back({Tool::app("org." + app, app), 1});
  return s;
}

Subject panelMeeting(std::optional<std::string> title, std::vector<std::string> attendees,
                     std::int64_t start) {
  Subject s;
  s.kind = Subject::Case::meeting;
  s.meeting = DaySnapshot::Meeting{start, start + kPanelHour, std::move(title), std::move(attendees),
                                   WorkClass::work};
  return s;
}

TodayPanelPresentation panelPresentation() {
  TodayPanelPresentation p;
  p.now = kPanelMonday + 11 * kPanelHour;
  p.locale = "en_US";
  p.streams[1] = {"Payments API", "repo:payments", false};
  return p;
}

TEST(TodayPanelPresentationTest, RowsByKindOfSubject) {
  auto p = panelPresentation();
  Subject item;
  item.kind = Subject::Case::item;
  item.id = 42;
  item.tool = TodayNarration::ToolDuration{Tool::site("github.com"), 1};
  Subject bareItem;
  bareItem.kind = Subject::Case::item;
  bareItem.id = 43;
  Subject meetings;
  meetings.kind = Subject::Case::meetings;
  meetings.count = 3;
  meetings.meeting =
      DaySnapshot::Meeting{kPanelMonday, kPanelMonday + kPanelHour, std::nullopt, {"Ana"}, WorkClass::work};
  Subject personal;
  personal.kind = Subject::Case::personal;
  personal.categories = {{Category::music, 20 * kPanelMinute}, {Category::socialMedia, 5 * kPanelMinute}};
  Subject bareStream = panelStream(9, {});

  TodayPanelModel::Work work;
  work.activeMs = 2 * kPanelHour;
  work.rows = {panelRow(panelStream(1, {"Xcode", "Terminal", "Safari"}), 45 * kPanelMinute),
               panelRow(panelStream(8, {"Figma"}), 10 * kPanelMinute),
               panelRow(bareStream, 1 * kPanelMinute),
               panelRow(item, 30'000),
               panelRow(bareItem, 5 * kPanelMinute),
               panelRow(panelMeeting(std::nullopt, {}, kPanelMonday + 10 * kPanelHour + 30 * kPanelMinute),
                        kPanelHour),
               panelRow(panelMeeting("Design review", {"Ana", "Ben", "Cy"}, kPanelMonday + 9 * kPanelHour),
                        kPanelHour),
               panelRow(meetings, kPanelHour),
               panelRow(personal, 25 * kPanelMinute)};
  p.model.work = work;
  const auto rows = p.rows();
  ASSERT_EQ(rows.size(), 9u);
  const auto stream = TodayPanelDestination::stream("repo:payments");
  const auto today = TodayPanelDestination::today();
  struct Expected {
    std::string title;
    std::optional<std::string> detail;
    std::string duration;
    TodayPanelMark::Case mark;
    bool tinted;
    TodayPanelDestination destination;
  };
  using M = TodayPanelMark::Case;
  const Expected expected[] = {
      {"Payments API", "Xcode \u00B7 Terminal", "45m", M::stream, true, stream},
      {"Figma", "Figma", "10m", M::neutral, false, today},
      {"Stream", std::nullopt, "1m", M::neutral, false, today},
      {"github.com", "Not in a stream \u00B7 github.com", "30s", M::item, false,
       TodayPanelDestination::thing(42)},
      {"Untitled item", "Not in a stream", "5m", M::item, false, TodayPanelDestination::thing(43)},
      {"Meeting", p.timeText(kPanelMonday + 10 * kPanelHour + 30 * kPanelMinute), "1h", M::meeting, false,
       today},
      {"Design review", "Ana, Ben and 1 more \u00B7 " + p.timeText(kPanelMonday + 9 * kPanelHour), "1h",
       M::meeting, false, today},
      {"Meetings", "3 meetings \u00B7 Ana", "1h", M::meeting, false, today},
      {"Personal", "Music 20m \u00B7 Social Media 5m", "25m", M::neutral, false, today},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].title, expected[i].title);
    EXPECT_EQ(rows[i].detail, expected[i].detail);
    EXPECT_EQ(rows[i].duration, expected[i].duration);
    EXPECT_EQ(rows[i].mark.kind, expected[i].mark);
    EXPECT_EQ(rows[i].titleTinted, expected[i].tinted);
    EXPECT_EQ(rows[i].destination, expected[i].destination);
  }
  EXPECT_EQ(rows[0].accessibilityLabel, "Payments API, 45m, Xcode \u00B7 Terminal");
  EXPECT_EQ(rows[2].accessibilityLabel, "Stream, 1m");
  // The colour follows the anchor key alone.
  EXPECT_EQ(rows[0].mark.color, todayPanelStreamColor("repo:payments"));
  p.streams[1].name = "Renamed";
  EXPECT_EQ(p.rows()[0].mark, rows[0].mark);
}

TEST(TodayPanelPresentationTest, StreamColourIsFnvOfTheAnchorKeyModuloSix) {
  // FNV-1a 64 of "" is 0xcbf29ce484222325, which is 5 modulo 6: magenta.
  EXPECT_EQ(todayPanelStreamColor(""), StreamColor::magenta);
  EXPECT_EQ(todayPanelStreamColor("repo:a"), todayPanelStreamColor("repo:a"));
}

TEST(TodayPanelPresentationTest, MeetingPeopleText) {
  const std::optional<std::string> at = "10:30 AM";
  EXPECT_EQ(TodayPanelPresentation::meetingPeopleText({}, at), at);
  EXPECT_EQ(TodayPanelPresentation::meetingPeopleText({}, std::nullopt), std::nullopt);
  EXPECT_EQ(TodayPanelPresentation::meetingPeopleText({"Ana", "Ben"}, at), "Ana, Ben \u00B7 10:30 AM");
  EXPECT_EQ(TodayPanelPresentation::meetingPeopleText({"Ana", "Ben", "Cy", "Di"}, std::nullopt),
            "Ana, Ben and 2 more");
}

TEST(TodayPanelPresentationTest, SegmentsBarLabelAndEverythingElse) {
  auto p = panelPresentation();
  EXPECT_TRUE(p.rows().empty());
  EXPECT_TRUE(p.segments().empty());
  EXPECT_EQ(p.barAccessibilityLabel(), std::nullopt);
  EXPECT_EQ(p.everythingElseText(), std::nullopt);
  p.noStreamsYet = true;
  EXPECT_EQ(p.noStreamsYetNote(), std::nullopt);  // no work: no note

  TodayPanelModel::Work work;
  work.activeMs = 60 * kPanelMinute;
  work.rows = {panelRow(panelStream(1, {}), 30 * kPanelMinute),
               panelRow(panelStream(8, {"Figma"}), 15 * kPanelMinute)};
  work.everythingElse = TodayPanelModel::EverythingElse{3, 15 * kPanelMinute};
  p.model.work = work;
  const auto segments = p.segments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_DOUBLE_EQ(segments[0].fraction, 0.5);
  EXPECT_EQ(segments[2].mark.kind, TodayPanelMark::Case::everythingElse);
  EXPECT_EQ(p.barAccessibilityLabel(),
            "Today's work, 1h active: Payments API 30m, Figma 15m, everything else 15m");
  EXPECT_EQ(p.everythingElseText(), "+3 more, 15m");
  EXPECT_TRUE(p.noStreamsYetNote());

  // Everything else of no subject and no time: listed in the label, no segment.
  p.model.work->everythingElse = TodayPanelModel::EverythingElse{0, 0};
  EXPECT_EQ(p.everythingElseText(), "Everything else, 0s");
  EXPECT_EQ(p.segments().size(), 2u);
  EXPECT_EQ(p.barAccessibilityLabel(),
            "Today's work, 1h active: Payments API 30m, Figma 15m, everything else 0s");
  // Early in the day no subject has a row yet: the line is no "+9 more"
  // under nothing, and the bar's one piece is what it names.
  TodayPanelModel::Work early;
  early.activeMs = 4 * kPanelMinute;
  early.everythingElse = TodayPanelModel::EverythingElse{9, 4 * kPanelMinute};
  auto morning = panelPresentation();
  morning.model.work = early;
  EXPECT_EQ(morning.everythingElseText(), "Everything else, 4m");
  ASSERT_EQ(morning.segments().size(), 1u);
  EXPECT_EQ(morning.segments()[0].mark.kind, TodayPanelMark::Case::everythingElse);
  EXPECT_DOUBLE_EQ(morning.segments()[0].fraction, 1.0);
  EXPECT_EQ(morning.barAccessibilityLabel(), "Today's work, 4m active: everything else 4m");
  // No active time: rows but no segments.
  p.model.work->activeMs = 0;
  EXPECT_EQ(p.rows().size(), 2u);
  EXPECT_TRUE(p.segments().empty());
}

TEST(TodayPanelPresentationTest, HeaderText) {
  struct Case {
    const char* name;
    int meetings;
    bool over;
    std::optional<DayFacts::Stretch> stretch;
    std::string text;
  };
  const DayFacts::Stretch stretch{DayFacts::WorkKey::stream(1), 0, 50 * kPanelMinute, 0, 0};
  const Case cases[] = {
      {"none yet", 0, false, std::nullopt, "2h 5m active \u00B7 no meetings yet"},
      {"none after hours", 0, true, std::nullopt, "2h 5m active \u00B7 0 meetings"},
      {"one", 1, false, stretch, "2h 5m active \u00B7 1 meeting \u00B7 longest stretch 50m"},
      {"several", 4, false, std::nullopt, "2h 5m active \u00B7 4 meetings"},
  };
  for (const auto& c : cases) {
    auto p = panelPresentation();
    p.model.header = {125 * kPanelMinute, c.meetings, c.stretch};
    p.workHoursOver = c.over;
    EXPECT_EQ(p.headerText(), c.text) << c.name;
  }
}

TEST(TodayPanelPresentationTest, RestLinesAndCalendarActions) {
  const std::int64_t at = kPanelMonday + 14 * kPanelHour;
  auto p = panelPresentation();
  const std::string time = p.timeText(at);
  using U = TodayCalendarUnavailable;
  using A = TodayPanelCalendarAction;
  struct Case {
    const char* name;
    TodayRestOfDay rest;
    std::optional<TodayPanelRestLine> line;
    std::optional<A> action;
  };
  const Case cases[] = {
      {"hidden", TodayRestOfDay::hidden(), std::nullopt, std::nullopt},
      {"clear", TodayRestOfDay::clear(),
       TodayPanelRestLine{"Nothing else on the calendar today", std::nullopt}, std::nullopt},
      {"next untitled", TodayRestOfDay::upcoming({"", at, at + kPanelHour}, std::nullopt),
       TodayPanelRestLine{"Next:", time}, std::nullopt},
      {"next", TodayRestOfDay::upcoming({"Sync", at, at + kPanelHour}, CraftInterval{at, at}),
       TodayPanelRestLine{"Next:", time + " Sync"}, std::nullopt},
      {"in untitled", TodayRestOfDay::inEvent({"", at - kPanelHour, at}),
       TodayPanelRestLine{std::nullopt, "In an event until " + time}, std::nullopt},
      {"in", TodayRestOfDay::inEvent({"Sync", at - kPanelHour, at}),
       TodayPanelRestLine{std::nullopt, "Sync until " + time}, std::nullopt},
      {"off", TodayRestOfDay::unavailable(U::calendarOff),
       TodayPanelRestLine{std::nullopt, "Turn on Calendar to see the rest of your day."},
       A::openCalendarSettings},
      {"checking", TodayRestOfDay::unavailable(U::checking),
       TodayPanelRestLine{std::nullopt, "Checking Calendar."}, std::nullopt},
      {"stale", TodayRestOfDay::unavailable(U::stale),
       TodayPanelRestLine{std::nullopt, "Calendar changed since it was last read."}, std::nullopt},
      {"revoked", TodayRestOfDay::unavailable(U::revoked),
       TodayPanelRestLine{std::nullopt, "Orlune can't read the calendar folder."}, A::openCalendarSettings},
      {"failed", TodayRestOfDay::unavailable(U::failed),
       TodayPanelRestLine{std::nullopt, "Orlune couldn't read the calendar folder this time."}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.model.rest = c.rest;
    EXPECT_EQ(p.restLine(), c.line);
    EXPECT_EQ(todayPanelCalendarAction(c.rest), c.action);
  }
}

// Calendars that cannot be read are named as every page names them.
TEST(TodayPanelPresentationTest, UnreadableCalendarsAreNamed) {
  auto p = panelPresentation();
  p.model.rest = TodayRestOfDay::unavailable(TodayCalendarUnavailable::revoked);
  p.calendarSource = CalendarSourceName::desktop();
  EXPECT_EQ(p.restLine(),
            (TodayPanelRestLine{std::nullopt,
                                "Orlune can't read your desktop's calendars (Evolution Data Server)."}));
  p.calendarSource = CalendarSourceName::ofFolder("~/.calendars");
  EXPECT_EQ(p.restLine(),
            (TodayPanelRestLine{std::nullopt, "Orlune can't read the calendar folder ~/.calendars."}));
}

TEST(TodayPanelPresentationTest, PickBackUpDetail) {
  auto p = panelPresentation();
  EXPECT_EQ(p.pickBackUpDetail(), std::nullopt);
  TodayPickBackUp item;
  item.focusMs = 40 * kPanelMinute;
  using I = TodayPickBackUp::Interruption;
  const std::int64_t call = kPanelMonday + 10 * kPanelHour;
  const std::pair<I, std::string> cases[] = {
      {I::meeting(call), "40m of focus, cut off by the " + p.timeText(call) + " call"},
      {I::idle(15 * kPanelMinute), "40m of focus, cut off by a 15m break"},
      {I::otherWork(DayFacts::WorkKey::stream(1), TodayNarration::ToolDuration{Tool::site("x.com"), 1}),
       "40m of focus, cut off by Payments API"},
      {I::otherWork(DayFacts::WorkKey::stream(9), TodayNarration::ToolDuration{Tool::site("x.com"), 1}),
       "40m of focus, cut off by x.com"},
      {I::otherWork(DayFacts::WorkKey::item(1), std::nullopt), "40m of focus, cut off by other work"},
  };
  for (const auto& [interruption, text] : cases) {
    item.interruption = interruption;
    p.model.pickBackUp = item;
    EXPECT_EQ(p.pickBackUpDetail(), text);
  }
}

TEST(TodayPanelPresentationTest, TimeTextFollowsTheLocaleAndZone) {
  auto p = panelPresentation();
  p.calendar = *Calendar::inZone("America/New_York");
  // The one clock of every page: English on a twelve-hour clock.
  p.locale = "en_US";
  EXPECT_EQ(p.timeText(kPanelMonday + 15 * kPanelHour), "10:00 AM");
  p.locale = "de_DE";
  EXPECT_EQ(p.timeText(kPanelMonday + 15 * kPanelHour), "10:00");
}

TodayPanelPresentation::Inputs panelInputs(std::string day, std::int64_t now) {
  TodayPanelPresentation::Inputs inputs;
  inputs.snapshot.day = std::move(day);
  inputs.snapshot.now = now;
  inputs.snapshot.config.workingHours[ISOWeekday::monday] = WorkingTimeRange{9 * 60, 17 * 60};
  inputs.snapshot.config.workingHours[ISOWeekday::tuesday] = WorkingTimeRange{9 * 60, 17 * 60};
  inputs.locale = "en_US";
  DaySnapshot::Segment segment;
  segment.start = now - 50 * kPanelMinute;
  segment.end = now - kPanelMinute;
  segment.appName = "Xcode";
  segment.bundleID = "com.apple.dt.Xcode";
  segment.category = "Development";
  segment.streamID = 1;
  segment.workClass = WorkClass::work;
  inputs.snapshot.segments.push_back(segment);
  StreamSummary first;
  first.id = 1;
  first.anchorKey = "repo:payments";
  first.name = "Payments API";
  StreamSummary duplicate = first;
  duplicate.name = "Second";
  inputs.streams = {first, duplicate};
  return inputs;
}

TEST(TodayPanelPresentationTest, BuildFlagsStreamsAndTheRestBeforeItLoads) {
  TodayPanelNarrationMemory memory;
  auto inputs = panelInputs("2025-01-06", kPanelMonday + 11 * kPanelHour);
  auto p = TodayPanelPresentation::build(inputs, memory);
  EXPECT_EQ(p.streams.at(1).name, "Payments API");  // the first listed wins
  EXPECT_FALSE(p.noStreamsYet);                     // not loaded yet
  EXPECT_FALSE(p.workHoursOver);
  EXPECT_EQ(p.model.rest, TodayRestOfDay::unavailable(TodayCalendarUnavailable::checking));
  EXPECT_EQ(p.restLine(), (TodayPanelRestLine{std::nullopt, "Checking Calendar."}));
  EXPECT_FALSE(p.narration.spans.empty());
  EXPECT_EQ(memory.day, "2025-01-06");

  inputs.hasLoaded = true;
  inputs.snapshot.now = kPanelMonday + 17 * kPanelHour;  // the working day ended
  p = TodayPanelPresentation::build(inputs, memory);
  EXPECT_TRUE(p.noStreamsYet);
  EXPECT_TRUE(p.workHoursOver);
  // A day without working hours is over at once.
  inputs.snapshot.config.workingHours.clear();
  inputs.snapshot.now = kPanelMonday + 8 * kPanelHour;
  EXPECT_TRUE(TodayPanelPresentation::build(inputs, memory).workHoursOver);
}

TEST(TodayPanelPresentationTest, NarrationMemoryCarriesWithinADayAndResetsOnANewDay) {
  TodayPanelNarrationMemory memory;
  auto monday = panelInputs("2025-01-06", kPanelMonday + 11 * kPanelHour);
  TodayPanelPresentation::build(monday, memory);
  ASSERT_TRUE(memory.memory);
  const auto remembered = memory.memory;
  // Within the day the memory goes back into the model.
  monday.snapshot.now += kPanelMinute;
  const auto again = TodayPanelPresentation::build(monday, memory);
  EXPECT_EQ(again.model.memory->lead, remembered->lead);
  // A new day starts without it: the model is built as from nothing.
  auto tuesday = panelInputs("2025-01-07", kPanelMonday + 35 * kPanelHour);
  TodayPanelNarrationMemory fresh;
  const auto fromNothing = TodayPanelPresentation::build(tuesday, fresh);
  const auto next = TodayPanelPresentation::build(tuesday, memory);
  EXPECT_EQ(memory.day, "2025-01-07");
  EXPECT_EQ(next.model, fromNothing.model);
}

}  // namespace
}  // namespace orlune
