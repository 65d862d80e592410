#include "model/today/today_panel_model.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "today_test_day.h"

namespace orlune {
namespace {

using namespace today_testing;
using WorkKey = DayFacts::WorkKey;
using Subject = TodayPanelModel::RowSubject;

TodayPanelModel buildPanel(const TestDay& day,
                           const std::optional<TodayNarration::Memory>& memory = std::nullopt) {
  return TodayPanelModel::build(day.snapshot, Calendar::utc(), TodayRestOfDay::clear(), memory);
}

TodayPanelModel::Work rowsOf(const TestDay& day, int limit) {
  const DayFacts facts = day.facts();
  const auto totals = TodayNarration::totals(facts);
  return TodayPanelModel::workRows(day.snapshot, facts, totals.activeMs, totals.byKey, limit);
}

// Three streams of two hours each, then `rest` under everything else.
TestDay threeStreams(std::int64_t rest) {
  TestDay day(at(17));
  day.stream(3, at(8), at(10));
  day.stream(2, at(10), at(12));
  day.stream(1, at(12), at(14));
  day.app("chat", at(14), at(14) + rest);
  return day;
}

TEST(TodayPanelModelTest, TheRemainderTakesARowSlotOnlyWhenItIsFiveMinutesOrMore) {
  struct Case {
    std::int64_t rest;
    int limit;
    std::size_t rows;
    TodayPanelModel::EverythingElse everythingElse;
  };
  for (const Case& c : {Case{600'000, 3, 2, {1, 2 * 3'600'000 + 600'000}}, Case{299'999, 3, 3, {0, 299'999}},
                        Case{600'000, 2, 1, {2, 4 * 3'600'000 + 600'000}}}) {
    const auto work = rowsOf(threeStreams(c.rest), c.limit);
    EXPECT_EQ(work.rows.size(), c.rows) << c.rest << " " << c.limit;
    EXPECT_EQ(work.everythingElse, c.everythingElse) << c.rest << " " << c.limit;
    // Equal times: streams by id.
    EXPECT_EQ(work.rows.front().subject.id, 1);
  }
  // Rows covering the whole active time: no remainder line.
  EXPECT_FALSE(rowsOf(threeStreams(0), 3).everythingElse.has_value());
}

TEST(TodayPanelModelTest, AKeyNeedsFiveMinutesToBeARow) {
  for (const auto& [ms, rows] : {std::pair{300'000LL, 2u}, std::pair{299'999LL, 1u}}) {
    TestDay day(at(17));
    day.stream(1, at(9), at(10));
    day.item(5, at(10), at(10) + ms);
    const auto work = rowsOf(day, 3);
    EXPECT_EQ(work.rows.size(), rows) << ms;
    if (rows == 1) {
      EXPECT_EQ(work.everythingElse, (TodayPanelModel::EverythingElse{1, 299'999}));
    }
  }
}

TEST(TodayPanelModelTest, RowSubjectsNameToolsTitlesMeetingsAndCategories) {
  TestDay day(at(17));
  day.stream(1, at(8), at(8, 30)).site = "a.org";
  day.stream(1, at(8, 30), at(8, 50)).site = "b.org";
  day.stream(1, at(8, 50), at(9));  // the app: third tool, dropped
  day.item(5, at(9), at(9, 10), "Beta");
  day.item(5, at(9, 10), at(9, 20), "Alpha");
  day.item(5, at(9, 20), at(9, 25));
  const DayFacts facts = day.facts();

  const Subject stream = TodayPanelModel::rowSubject(WorkKey::stream(1), day.snapshot, facts);
  ASSERT_EQ(stream.tools.size(), 2u);
  EXPECT_EQ(stream.tools[0],
            (TodayNarration::ToolDuration{TodayNarration::Tool::site("a.org"), 30 * kMinute}));

  const Subject item = TodayPanelModel::rowSubject(WorkKey::item(5), day.snapshot, facts);
  EXPECT_EQ(item.title, "Alpha");  // equal time: the smaller title
  EXPECT_EQ(item.tool,
            (TodayNarration::ToolDuration{TodayNarration::Tool::app("org.editor", "Editor"), 25 * kMinute}));

  TestDay meetings(at(17));
  meetings.meeting(at(9), at(9, 30));
  meetings.app("call", at(9), at(9, 30));
  meetings.meeting(at(10), at(10, 30));
  meetings.app("call", at(10), at(10, 30));
  meetings.meeting(at(11), at(11, 30), WorkClass::personal);
  const Subject two = TodayPanelModel::rowSubject(WorkKey::meeting(), meetings.snapshot, meetings.facts());
  EXPECT_EQ(two.kind, Subject::Case::meetings);
  EXPECT_EQ(two.count, 2);
  EXPECT_EQ(two.meeting->start, at(9));

  meetings.snapshot.meetings.erase(meetings.snapshot.meetings.begin());
  meetings.snapshot.segments.erase(meetings.snapshot.segments.begin());
  const auto model = buildPanel(meetings);
  EXPECT_EQ(model.header.meetingCount, 2);
  EXPECT_EQ(TodayPanelModel::rowSubject(WorkKey::meeting(), meetings.snapshot, meetings.facts()).kind,
            Subject::Case::meeting);
}

TEST(TodayPanelModelTest, PersonalRowsCountCategoriesAndSkipBrowsingAndOther) {
  TestDay day(at(17));
  day.app("web", at(9), at(10), WorkClass::personal, "Web Browsing");
  day.app("misc", at(10), at(10, 30), WorkClass::personal, "Uncategorized");  // an older name for Other
  const Subject empty = TodayPanelModel::rowSubject(WorkKey::personal(), day.snapshot, day.facts());
  EXPECT_EQ(empty.kind, Subject::Case::personal);
  EXPECT_TRUE(empty.categories.empty());

  day.app("tube", at(11), at(11, 20), WorkClass::personal, "Video Streaming");  // now Video
  day.app("music", at(11, 20), at(11, 40), WorkClass::personal, "Music");
  day.app("news", at(11, 40), at(11, 50), WorkClass::personal, "News");
  const Subject named = TodayPanelModel::rowSubject(WorkKey::personal(), day.snapshot, day.facts());
  EXPECT_EQ(named.categories, (std::vector<TodayPanelModel::CategoryDuration>{
                                  {Category::music, 20 * kMinute}, {Category::video, 20 * kMinute}}));
}

TEST(TodayPanelModelTest, UnderAMinuteThereIsNothingYet) {
  TestDay day(at(9, 5));
  day.stream(1, at(9), at(9) + 59'999);
  day.meeting(at(8), at(8, 1), WorkClass::personal);
  const auto model = buildPanel(day);
  EXPECT_EQ(model.narration, TodayNarration::Result::nothingYet());
  EXPECT_FALSE(model.work.has_value());
  EXPECT_FALSE(model.memory.has_value());
  EXPECT_EQ(model.header.activeMs, 59'999);
  EXPECT_EQ(model.header.meetingCount, 1);

  TestDay minute(at(9, 5));
  minute.stream(1, at(9), at(9, 1));
  EXPECT_TRUE(buildPanel(minute).work.has_value());
}

TEST(TodayPanelModelTest, PickBackUpAndLongestStretchWaitForHalfAnHour) {
  // 25 minutes of focus on a document, a meeting, then other work: the detector finds it.
  const auto dayWith = [](std::int64_t focusMs, std::int64_t otherMs) {
    TestDay day(at(12));
    day.stream(1, at(9), at(9) + focusMs, "Plan.md");
    day.meeting(at(9, 40), at(9, 50));
    day.app("chat", at(10), at(10) + otherMs);
    return day;
  };
  const auto under = buildPanel(dayWith(25 * kMinute, 5 * kMinute - 1));
  EXPECT_EQ(under.header.activeMs, 1'799'999);
  EXPECT_FALSE(under.pickBackUp.has_value());
  EXPECT_FALSE(under.header.longestStretch.has_value());
  EXPECT_EQ(under.work->rows.size(), 1u);  // limit 3 without a pick back up

  const auto at30 = buildPanel(dayWith(25 * kMinute, 5 * kMinute));
  ASSERT_TRUE(at30.pickBackUp.has_value());
  ASSERT_TRUE(at30.header.longestStretch.has_value());
  EXPECT_EQ(at30.header.longestStretch->key, WorkKey::stream(1));

  const auto shortStretch = buildPanel(dayWith(1'499'999, 20 * kMinute));
  EXPECT_FALSE(shortStretch.header.longestStretch.has_value());
}

TEST(TodayPanelModelTest, TheEpochCountsBoundariesThatEnded) {
  TestDay day(at(12));
  day.stream(1, at(9), at(10));
  day.meeting(at(10), at(10, 30));     // start and end
  day.idle(at(11), at(11) + 899'999);  // too short to be a boundary
  EXPECT_EQ(buildPanel(day).narrationEpoch, 2);

  TestDay ongoing(at(10, 20));
  ongoing.stream(1, at(9), at(10));
  ongoing.meeting(at(10), at(10, 20));
  EXPECT_EQ(buildPanel(ongoing).narrationEpoch, 1);
}

TEST(TodayPanelModelTest, TwoBuildsOfTheSameInputsAreEqualAndTheMemoryFollowsTheDay) {
  TestDay day(at(12));
  day.stream(1, at(9), at(10, 30), "Plan.md");
  day.stream(2, at(10, 30), at(11), "Notes.md");
  const auto first = buildPanel(day);
  ASSERT_TRUE(first.memory.has_value());
  EXPECT_EQ(first, buildPanel(day));
  const auto second = buildPanel(day, first.memory);
  EXPECT_EQ(second.trace.narration.hold, TodayNarration::Trace::Hold::kept);

  TodayPanelNarrationMemory holder;
  holder.enterDay("2026-12-14");
  holder.memory = first.memory;
  holder.enterDay("2026-12-14");
  EXPECT_TRUE(holder.memory.has_value());
  holder.enterDay("2026-12-15");
  EXPECT_FALSE(holder.memory.has_value());
  EXPECT_EQ(holder.day, "2026-12-15");
}

}  // namespace
}  // namespace orlune
