#include <gtest/gtest.h>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune {
namespace {

namespace CFB = YouProfileChapterFactBuilder;
using ChapterMeetFacts = YouProfileChapterFacts;

constexpr std::int64_t kMeetMinute = 60'000;
constexpr std::int64_t kMeetHour = 3'600'000;

CFB::CalendarMeeting chapterCalMeeting(
    std::int64_t start, std::int64_t end, std::int64_t others, bool recurring = false,
    ChapterMeetFacts::Organizer organizer = ChapterMeetFacts::Organizer::you, bool video = false) {
  return {{start, end}, others, recurring, organizer, video};
}

CFB::Activity chapterPlanActivity(std::int64_t start, std::int64_t end, std::optional<std::int64_t> stream,
                                  const std::string& workType = "Coding",
                                  WorkClass workClass = WorkClass::work,
                                  const std::string& category = "Development") {
  CFB::Activity a;
  a.interval = {start, end};
  a.workType = workType;
  a.workClass = workClass;
  a.streamID = stream;
  a.category = category;
  return a;
}

TEST(ChapterCalendarMeetingKindsTest, SizesByOtherAttendees) {
  const std::int64_t day = 24 * kMeetHour;
  const auto kinds =
      CFB::calendarMeetingKinds({chapterCalMeeting(0, kMeetHour, 0), chapterCalMeeting(0, kMeetHour, 1),
                                 chapterCalMeeting(0, kMeetHour, 2), chapterCalMeeting(0, kMeetHour, 4),
                                 chapterCalMeeting(0, kMeetHour, 5)},
                                0, day);
  const std::vector<ChapterMeetFacts::CalendarMeetingKind> expected = {
      {ChapterMeetFacts::MeetingSize::largeGroup, false, ChapterMeetFacts::Organizer::you, false, 1,
       kMeetHour},
      {ChapterMeetFacts::MeetingSize::oneOnOne, false, ChapterMeetFacts::Organizer::you, false, 1, kMeetHour},
      {ChapterMeetFacts::MeetingSize::smallGroup, false, ChapterMeetFacts::Organizer::you, false, 2,
       2 * kMeetHour},
  };
  EXPECT_EQ(kinds, expected);
}

TEST(ChapterCalendarMeetingKindsTest, CountsOnlyThePartInsideTheDay) {
  const std::int64_t dayStart = 24 * kMeetHour;
  const auto kinds =
      CFB::calendarMeetingKinds({chapterCalMeeting(dayStart - kMeetHour, dayStart, 1),
                                 chapterCalMeeting(dayStart - kMeetHour, dayStart + 30 * kMeetMinute, 1)},
                                dayStart, dayStart + 24 * kMeetHour);
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0].count, 1);
  EXPECT_EQ(kinds[0].durationMs, 1'800'000);
}

TEST(ChapterCalendarMeetingKindsTest, GroupsEqualKindsAndOrdersByRawValues) {
  const auto O = ChapterMeetFacts::Organizer::others;
  const auto U = ChapterMeetFacts::Organizer::unknown;
  const auto Y = ChapterMeetFacts::Organizer::you;
  const auto kinds = CFB::calendarMeetingKinds(
      {chapterCalMeeting(0, 30 * kMeetMinute, 1, true, Y),
       chapterCalMeeting(kMeetHour, kMeetHour + 45 * kMeetMinute, 1, true, Y),
       chapterCalMeeting(0, kMeetMinute, 1, false, Y, true),
       chapterCalMeeting(0, kMeetMinute, 1, false, Y, false), chapterCalMeeting(0, kMeetMinute, 1, false, U),
       chapterCalMeeting(0, kMeetMinute, 1, false, O), chapterCalMeeting(0, kMeetMinute, 3, false, O),
       chapterCalMeeting(0, kMeetMinute, 9, false, O)},
      0, 24 * kMeetHour);
  using S = ChapterMeetFacts::MeetingSize;
  const std::vector<ChapterMeetFacts::CalendarMeetingKind> expected = {
      {S::largeGroup, false, O, false, 1, kMeetMinute}, {S::oneOnOne, false, O, false, 1, kMeetMinute},
      {S::oneOnOne, false, U, false, 1, kMeetMinute},   {S::oneOnOne, false, Y, false, 1, kMeetMinute},
      {S::oneOnOne, false, Y, true, 1, kMeetMinute},    {S::oneOnOne, true, Y, false, 2, 4'500'000},
      {S::smallGroup, false, O, false, 1, kMeetMinute},
  };
  EXPECT_EQ(kinds, expected);
}

TEST(ChapterPlannedBlockTest, MeetingsRanOverOrBeganInside) {
  const std::int64_t h10 = 10 * kMeetHour;
  CFB::PlannedBlock block{{h10, h10 + kMeetHour}, std::nullopt, std::nullopt, {}};
  const auto [fact, rows] = CFB::plannedBlocks(
      block, 0, {},
      {{h10 - 15 * kMeetMinute, h10 + 15 * kMeetMinute}, {h10 + 30 * kMeetMinute, h10 + 45 * kMeetMinute}},
      Calendar::utc());
  EXPECT_EQ(fact.meetingRanOverMs, 900'000);
  EXPECT_EQ(fact.otherMeetingMs, 900'000);
  EXPECT_EQ(fact.plannedMs, kMeetHour);
  EXPECT_EQ(fact.nothingRecordedMs, 1'800'000);
  EXPECT_EQ(fact.startMinute, 600);
  EXPECT_TRUE(rows.empty());
}

TEST(ChapterPlannedBlockTest, StreamMatchSplitsTimeAndNamesWhereItWent) {
  const std::int64_t h9 = 9 * kMeetHour;
  CFB::PlannedBlock block{{h9, h9 + kMeetHour}, 7, 3, {std::nullopt, std::nullopt, 7, false}};
  const CFB::Activities activities = {
      chapterPlanActivity(h9, h9 + 10 * kMeetMinute, 7, "Coding",
                          WorkClass::personal),                              // on plan though personal
      chapterPlanActivity(h9 + 10 * kMeetMinute, h9 + 20 * kMeetMinute, 8),  // elsewhere, stream 8
      chapterPlanActivity(h9 + 20 * kMeetMinute, h9 + 25 * kMeetMinute, 8, "Chatting"),  // messaging, no row
      chapterPlanActivity(h9 + 25 * kMeetMinute, h9 + 30 * kMeetMinute, 2),  // elsewhere, stream 2
      chapterPlanActivity(h9 + 30 * kMeetMinute, h9 + 35 * kMeetMinute, std::nullopt, "Coding",
                          WorkClass::personal),
      chapterPlanActivity(h9 + 35 * kMeetMinute, h9 + 40 * kMeetMinute,
                          std::nullopt),  // other work, no stream
      chapterPlanActivity(h9 - kMeetHour, h9 + 2 * kMeetHour, std::nullopt,
                          "Reading"),  // outside the block it is cut
  };
  // A recorded meeting takes [h9+50, h9+55).
  const auto [fact, rows] = CFB::plannedBlocks(
      block, 4, activities, {{h9 + 50 * kMeetMinute, h9 + 55 * kMeetMinute}}, Calendar::utc());
  EXPECT_EQ(fact.onPlanMs, 10 * kMeetMinute);
  EXPECT_EQ(fact.personalMs, 5 * kMeetMinute);
  EXPECT_EQ(fact.messagingMs, 5 * kMeetMinute);
  // 10 (stream 8) + 5 (stream 2) + 5 (no stream) + 55 (the long reading, minus the meeting).
  EXPECT_EQ(fact.otherWorkMs, 75 * kMeetMinute);
  EXPECT_EQ(fact.otherMeetingMs, 5 * kMeetMinute);
  EXPECT_EQ(fact.nothingRecordedMs, 0);
  const CFB::IdentityRows expected = {
      {"planned_block", "intended", "label", 4, "label:3", "label:3", 1, kMeetHour},
      {"planned_block", "intended", "stream", 4, "stream:7", "stream:7", 1, kMeetHour},
      {"planned_block", "elsewhere", "stream", 4, "stream:2", "stream:2", 1, 5 * kMeetMinute},
      {"planned_block", "elsewhere", "stream", 4, "stream:8", "stream:8", 1, 10 * kMeetMinute},
  };
  EXPECT_EQ(rows, expected);
}

TEST(ChapterPlannedBlockTest, OnPlanRuleTable) {
  const std::int64_t start = 0;
  const std::int64_t end = 10 * kMeetMinute;
  struct Case {
    const char* name;
    CFB::PlanBlockMatch match;
    CFB::Activity activity;
    const char* part;  // where the 10 minutes go
  };
  const CFB::PlanBlockMatch none;
  const CFB::PlanBlockMatch coding{WorkType::coding, std::nullopt, std::nullopt, false};
  const CFB::PlanBlockMatch chatting{WorkType::chatting, Category::communication, 5, false};
  const CFB::PlanBlockMatch development{std::nullopt, Category::development, std::nullopt, false};
  const CFB::PlanBlockMatch missing{std::nullopt, std::nullopt, 5, true};
  const std::vector<Case> cases = {
      {"nothing named, in a stream", none, chapterPlanActivity(start, end, 9), "onPlan"},
      {"nothing named, no stream", none, chapterPlanActivity(start, end, std::nullopt), "otherWork"},
      {"nothing named, chatting", none, chapterPlanActivity(start, end, std::nullopt, "Chatting"),
       "messaging"},
      {"nothing named, personal", none, chapterPlanActivity(start, end, 9, "Coding", WorkClass::personal),
       "personal"},
      {"work type matches", coding, chapterPlanActivity(start, end, std::nullopt), "onPlan"},
      {"work type differs", coding, chapterPlanActivity(start, end, std::nullopt, "Writing"), "otherWork"},
      {"work type matches, personal", coding,
       chapterPlanActivity(start, end, std::nullopt, "Coding", WorkClass::personal), "personal"},
      {"chatting that matches everything", chatting,
       chapterPlanActivity(start, end, 5, "Chatting", WorkClass::work, "Communication"), "onPlan"},
      {"category matches", development, chapterPlanActivity(start, end, std::nullopt, "Reading"), "onPlan"},
      {"category differs", development,
       chapterPlanActivity(start, end, std::nullopt, "Reading", WorkClass::unknown, "News"), "otherWork"},
      {"stream missing", missing, chapterPlanActivity(start, end, 5), "otherWork"},
  };
  for (const auto& c : cases) {
    const CFB::PlannedBlock block{{start, end}, std::nullopt, std::nullopt, c.match};
    const auto [fact, rows] = CFB::plannedBlocks(block, 0, {c.activity}, {}, Calendar::utc());
    const std::string part = c.part;
    EXPECT_EQ(fact.onPlanMs, part == "onPlan" ? end : 0) << c.name;
    EXPECT_EQ(fact.otherWorkMs, part == "otherWork" ? end : 0) << c.name;
    EXPECT_EQ(fact.messagingMs, part == "messaging" ? end : 0) << c.name;
    EXPECT_EQ(fact.personalMs, part == "personal" ? end : 0) << c.name;
    EXPECT_EQ(fact.nothingRecordedMs, 0) << c.name;
  }
}

TEST(ChapterPlannedBlockTest, EmptyAndReversedBlocks) {
  const CFB::PlannedBlock idle{{0, kMeetHour}, std::nullopt, std::nullopt, {}};
  EXPECT_EQ(CFB::plannedBlocks(idle, 0, {}, {}, Calendar::utc()).first.nothingRecordedMs, kMeetHour);
  const CFB::PlannedBlock reversed{{kMeetHour, 0}, 4, std::nullopt, {}};
  const auto [fact, rows] = CFB::plannedBlocks(reversed, 2, {chapterPlanActivity(0, kMeetHour, 4)},
                                               {{0, kMeetHour}}, Calendar::utc());
  EXPECT_EQ(fact, (ChapterMeetFacts::PlannedBlock{60, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            (CFB::IdentityRow{"planned_block", "intended", "stream", 2, "stream:4", "stream:4", 1, 0}));
}

}  // namespace
}  // namespace orlune
