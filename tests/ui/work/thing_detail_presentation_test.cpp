#include "ui/work/thing_detail_presentation.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

constexpr std::int64_t kThingMinute = 60'000;
constexpr std::int64_t kThingHour = 60 * kThingMinute;

Block sessionAt(std::int64_t id, std::int64_t start, std::int64_t durationMs, std::string day = "") {
  Block b;
  b.id = id;
  b.start = start;
  b.end = start + durationMs;
  b.durationMs = durationMs;
  b.appName = "Editor";
  b.bundleID = "org.editor";
  if (!day.empty()) b.day = std::move(day);
  return b;
}

std::vector<std::pair<std::string, std::vector<std::int64_t>>> groupIDs(
    const std::vector<ThingDetailDayGroup>& groups) {
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> out;
  for (const auto& g : groups) {
    out.push_back({g.day, {}});
    for (const Block& b : g.blocks) out.back().second.push_back(b.id);
  }
  return out;
}

TEST(ThingDetailPresentation, SessionsGroupByTheLocalDayOfTheirStart) {
  const Calendar newYork = *Calendar::inZone("America/New_York");
  // 2024-03-10 is the spring-forward day in New York (02:00 → 03:00);
  // 2024-11-03 the fall-back day (02:00 → 01:00).
  constexpr std::int64_t kMarch10Midnight = 1710046800000;  // 2024-03-10T00:00-05:00
  constexpr std::int64_t kMarch11Midnight = 1710129600000;  // 2024-03-11T00:00-04:00 (23 hours later)
  constexpr std::int64_t kNov3Midnight = 1730606400000;     // 2024-11-03T00:00-04:00
  constexpr std::int64_t kNov4Midnight = 1730696400000;     // 2024-11-04T00:00-05:00 (25 hours later)
  ASSERT_EQ(kMarch11Midnight - kMarch10Midnight, 23 * kThingHour);
  ASSERT_EQ(kNov4Midnight - kNov3Midnight, 25 * kThingHour);
  struct Case {
    const char* name;
    std::vector<Block> blocks;  // newest first
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> groups;
  };
  const std::vector<Case> cases{
      {"no blocks", {}, {}},
      {"either side of midnight, one stored day",
       {sessionAt(2, kMarch11Midnight + kThingMinute, kThingMinute, "2024-03-10"),
        sessionAt(1, kMarch11Midnight - kThingMinute, kThingMinute, "2024-03-10")},
       {{"2024-03-11", {2}}, {"2024-03-10", {1}}}},
      {"the stored day is not the day of the start",
       {sessionAt(3, kMarch10Midnight + 3 * kThingHour, kThingMinute, "2024-03-09")},
       {{"2024-03-10", {3}}}},
      {"the whole of a 23-hour day",
       {sessionAt(6, kMarch11Midnight - kThingMinute, kThingMinute),
        sessionAt(5, kMarch10Midnight + 3 * kThingHour, 1), sessionAt(4, kMarch10Midnight, 1),
        sessionAt(7, kMarch10Midnight - 1, 1)},
       {{"2024-03-10", {6, 5, 4}}, {"2024-03-09", {7}}}},
      {"the whole of a 25-hour day, its repeated hour too",
       {sessionAt(10, kNov4Midnight, 1), sessionAt(9, kNov4Midnight - kThingMinute, 1),
        sessionAt(11, kNov3Midnight + 150 * kThingMinute, 1),
        sessionAt(8, kNov3Midnight + 90 * kThingMinute, 1)},
       {{"2024-11-04", {10}}, {"2024-11-03", {9, 11, 8}}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(groupIDs(thingDetailDayGroups(c.blocks, newYork)), c.groups) << c.name;
}

TEST(ThingDetailPresentation, CountsStreamsAndLatestSessionsTexts) {
  const Localizer english;
  struct Counts {
    std::int64_t sessions, days;
    const char* text;
  };
  const Counts counts[] = {{1, 1, "1 session · across 1 day"},
                           {1, 3, "1 session · across 3 days"},
                           {3, 1, "3 sessions · across 1 day"},
                           {3, 2, "3 sessions · across 2 days"},
                           {0, 0, "0 sessions · across 0 days"}};
  for (const Counts& c : counts) EXPECT_EQ(thingCountsLine(c.sessions, c.days, english), c.text);

  const ItemStreamShare launch{7, "stream:launch", "Launch", 2 * kThingHour + 5 * kThingMinute};
  EXPECT_EQ(thingStreamLine(launch, 1, english), "In Launch");
  EXPECT_EQ(thingStreamLine(launch, 2, english), "In Launch · 2h 5m");
  // A name is data, never a format.
  EXPECT_EQ(thingStreamLine({8, "k", "100% %@ <b>x</b>", 0}, 1, english), "In 100% %@ <b>x</b>");

  EXPECT_EQ(thingLatestSessionsNote(500, 500, english), std::nullopt);
  EXPECT_EQ(thingLatestSessionsNote(12, 12, english), std::nullopt);
  EXPECT_EQ(thingLatestSessionsNote(500, 1234, english), "Showing the latest 500 of 1234 sessions");
}

TEST(ThingDetailPresentation, SessionTitleFallsBackInOrder) {
  const std::string label = "Essay";
  struct Case {
    std::optional<std::string> windowTitle, terminalProgram, entity;
    const char* title;
  };
  const Case cases[] = {
      {"draft.md", "vim", "repo", "draft.md"}, {"", "vim", "repo", "vim"},
      {"", std::nullopt, "repo", "repo"},      {std::nullopt, "", "", "Essay"},
      {" ", std::nullopt, std::nullopt, " "},  // not trimmed
  };
  for (const Case& c : cases) {
    Block b;
    b.windowTitle = c.windowTitle;
    b.terminalProgram = c.terminalProgram;
    b.entity = c.entity;
    EXPECT_EQ(thingSessionTitle(b, label), c.title);
  }
}

TEST(ThingDetailPresentation, WithoutAResponseOnlyTheBackControlAndEmptyTitle) {
  const Localizer english;
  const auto shown = thingDetailPresentation(std::nullopt, "Streams", "2024-03-05", Calendar::utc(), english);
  EXPECT_FALSE(shown.hasResponse);
  EXPECT_EQ(shown.backSpoken, "Back to Streams");
  EXPECT_EQ(shown.title, "");
  EXPECT_EQ(shown.appName, "");
  EXPECT_TRUE(shown.streams.empty());
  EXPECT_TRUE(shown.rows.empty());
  EXPECT_FALSE(shown.loading);  // "Nothing to show": the store answered none
  // Before the store has answered the page is loading, not empty.
  EXPECT_TRUE(thingDetailPresentation(std::nullopt, "Streams", "2024-03-05", Calendar::utc(), english, false)
                  .loading);
}

TEST(ThingDetailPresentation, ResponseBecomesSummaryStreamsAndDayRows) {
  const Localizer english;
  constexpr std::int64_t kMarch5 = 1709596800000;  // 2024-03-05T00:00Z
  ThingBlocksResponse response;
  response.thing.label = "Essay";
  response.thing.appName = "Editor";
  response.thing.totalMs = 3 * kThingHour;
  response.thing.sessions = 3;
  response.thing.days = 2;
  response.thing.lastEnd = kMarch5 + 9 * kThingHour + 30 * kThingMinute;
  Block today = sessionAt(3, kMarch5 + 9 * kThingHour, 30 * kThingMinute);
  today.windowTitle = "draft.md";
  Block earlier = sessionAt(2, kMarch5 + 8 * kThingHour, 15 * kThingMinute);
  earlier.siteDomain = "docs.example.com";
  Block yesterday = sessionAt(1, kMarch5 - 2 * kThingHour, kThingHour);
  response.blocks = {today, earlier, yesterday};
  response.blockCount = 3;
  const auto shown = thingDetailPresentation(response, "Launch", "2024-03-05", Calendar::utc(), english);
  EXPECT_TRUE(shown.hasResponse);
  EXPECT_EQ(shown.total, "3h");
  EXPECT_EQ(shown.counts, "3 sessions · across 2 days");
  EXPECT_EQ(shown.lastTouched, "Last touched Today 9:30 AM");
  EXPECT_TRUE(shown.streams.empty());
  EXPECT_EQ(shown.latestSessionsNote, std::nullopt);
  ASSERT_EQ(shown.rows.size(), 5u);
  EXPECT_EQ(shown.rows[0].kind, ThingSessionRow::Kind::day);
  EXPECT_EQ(shown.rows[0].title, "Today · Tuesday, March 5");
  EXPECT_EQ(shown.rows[0].time, "45m");
  EXPECT_EQ(shown.rows[1].started, "9:00 AM");
  EXPECT_EQ(shown.rows[1].title, "draft.md");
  EXPECT_EQ(shown.rows[1].spoken, "9:00 AM, draft.md, Editor, 30m");
  EXPECT_EQ(shown.rows[2].title, "Essay");
  EXPECT_EQ(shown.rows[2].siteDomain, "docs.example.com");
  EXPECT_EQ(shown.rows[3].title, "Yesterday · Monday, March 4");
  EXPECT_EQ(shown.rows[4].blockID, 1);

  response.streams = {{1, "a", "Launch", 2 * kThingHour}, {2, "b", "Docs", kThingHour}};
  response.blockCount = 742;
  response.thing.sessions = 600;
  const auto shared = thingDetailPresentation(response, "Launch", "2024-03-05", Calendar::utc(), english);
  ASSERT_EQ(shared.streams.size(), 2u);
  EXPECT_EQ(shared.streams[0].text, "In Launch · 2h");
  EXPECT_EQ(shared.streams[1].anchorKey, "b");
  EXPECT_EQ(shared.counts, "600 sessions · across 2 days");
  EXPECT_EQ(shared.latestSessionsNote, "Showing the latest 3 of 600 sessions");
}

// Blocks a few minutes apart make one session: the note under the list and
// the counts line above it count sessions alike, never blocks.
TEST(ThingDetailPresentation, LatestSessionsNoteCountsSessionsAsTheCountsLine) {
  const Localizer english;
  constexpr std::int64_t kMarch5 = 1709596800000;  // 2024-03-05T00:00Z
  ThingBlocksResponse response;
  response.thing.label = "Essay";
  response.thing.days = 285;
  // Newest first. 10:25, 10:00 and 9:00 are one session (each starts 5
  // minutes after the latest end); 8:00 starts 50 minutes after 7:00's end
  // and 5 minutes and 1 ms after it: three sessions in five blocks.
  const std::int64_t m = kThingMinute;
  const struct {
    std::int64_t id, start, end;
  } spans[] = {{5, 625 * m, 630 * m},
               {4, 600 * m, 620 * m},
               {3, 540 * m, 595 * m},
               {2, 480 * m, 490 * m},
               {1, 420 * m, 475 * m - 1}};
  for (const auto& span : spans) {
    Block block = sessionAt(span.id, kMarch5 + span.start, span.end - span.start);
    response.blocks.push_back(block);
  }
  response.blockCount = 15224;
  response.thing.sessions = 5263;
  const auto shown = thingDetailPresentation(response, "Launch", "2024-03-05", Calendar::utc(), english);
  EXPECT_EQ(shown.counts, "5263 sessions · across 285 days");
  EXPECT_EQ(shown.latestSessionsNote, "Showing the latest 3 of 5263 sessions");
  // The whole history listed: no note, whatever the counts.
  response.blockCount = 5;
  response.thing.sessions = 3;
  EXPECT_EQ(
      thingDetailPresentation(response, "Launch", "2024-03-05", Calendar::utc(), english).latestSessionsNote,
      std::nullopt);
}

}  // namespace
}  // namespace orlune
