#include "ui/history/day/history_meeting.h"

#include <gtest/gtest.h>

#include "history_day_test_data.h"

namespace orlune {
namespace {

using namespace history_day_test;

Block callBlock(std::int64_t id, std::int64_t startMinute, std::int64_t minutes, std::string app) {
  Block block = dayBlock(id, startMinute, minutes, std::nullopt, std::move(app), "Meeting");
  block.activityType = "Video meeting";
  return block;
}

const StreamOwnershipSnapshot& meetingOwnership() {
  static const StreamOwnershipSnapshot ownership = ownershipOf({{1, 10}});
  return ownership;
}

HistoryMeeting::Split splitDay(std::vector<Block> blocks, std::vector<DaySnapshotMeetingSpan> spans) {
  return HistoryMeeting::build(kDay, std::move(blocks), spans, {streamNamed(10, "Orlune")},
                               meetingOwnership());
}

TEST(HistoryMeeting, WithoutSpansOrMeetingBlocksEveryBlockIsOutside) {
  const std::vector<Block> blocks = {dayBlock(1, 0, 30, 1), dayBlock(2, 30, 30, 1, "Chat", "Chatting")};
  const auto split = splitDay(blocks, {});
  EXPECT_TRUE(split.meetings.empty());
  EXPECT_EQ(split.outside, blocks);
}

TEST(HistoryMeeting, BlocksGoWhereTheirMidpointFalls) {
  // Meeting 10:10–10:30. A: 10:00–10:40 (midpoint 10:20, inside). B: midpoint
  // exactly at the end (10:30, outside). C: midpoint at the start (inside).
  const Block a = dayBlock(1, 600, 40, 1);
  const Block b = dayBlock(2, 620, 20, 1);
  const Block c = dayBlock(3, 605, 10, 1);
  const Block d = dayBlock(4, 700, 10, 1);
  const auto split = splitDay({a, c, b, d}, {meetingSpan(610, 630, std::string("Review"))});
  ASSERT_EQ(split.meetings.size(), 1u);
  EXPECT_EQ(split.meetings[0].blocks, (std::vector<Block>{a, c}));
  EXPECT_EQ(split.outside, (std::vector<Block>{b, d}));
  EXPECT_EQ(split.meetings[0].id(), "meeting:" + std::to_string(kDayStart + 610 * kMinute));
  EXPECT_EQ(historyBlockMidpoint(dayBlock(5, 0, 0)), kDayStart);
  Block odd = dayBlock(6, 0, 0);
  odd.end = odd.start + 3;  // half of 3 ms rounds toward zero
  EXPECT_EQ(historyBlockMidpoint(odd), kDayStart + 1);
}

TEST(HistoryMeeting, MeetingBlocksFormMeetingsAndTheCallAppTakesTheMostTime) {
  // Two calls inside one run of meeting blocks: 20 min in Zoom, 30 min in
  // Meet; the work block during the meeting forms the embedded stretch.
  const Block zoom = callBlock(1, 60, 20, "Zoom");
  const Block meet = callBlock(2, 80, 30, "Meet");
  Block notes = dayBlock(3, 110, 2, 1, "Editor", "Meeting");
  const auto split = splitDay({zoom, meet, notes}, {});
  ASSERT_EQ(split.meetings.size(), 1u);
  const HistoryMeeting& meeting = split.meetings[0];
  EXPECT_EQ(meeting.start, zoom.start);
  EXPECT_EQ(meeting.end, notes.end);
  EXPECT_EQ(meeting.callApp, std::optional<std::string>("Meet"));
  ASSERT_EQ(meeting.embeddedStretches.size(), 1u);
  EXPECT_EQ(meeting.embeddedStretches[0].blocks, (std::vector<Block>{notes}));
  EXPECT_TRUE(split.outside.empty());
  EXPECT_EQ(meeting.cardTitle(), "Meet call");

  // Equal call time: the name that sorts first; an empty winner is no app.
  EXPECT_EQ(splitDay({callBlock(1, 0, 10, "Zoom"), callBlock(2, 10, 10, "Meet")}, {}).meetings[0].callApp,
            std::optional<std::string>("Meet"));
  EXPECT_FALSE(splitDay({callBlock(1, 0, 10, "")}, {}).meetings[0].callApp);
}

TEST(HistoryMeeting, ShortWorkDuringAMeetingIsNotEmbedded) {
  const auto split = splitDay({dayBlock(1, 5, 0, 1)}, {meetingSpan(0, 30)});
  ASSERT_EQ(split.meetings.size(), 1u);
  EXPECT_TRUE(split.meetings[0].embeddedStretches.empty());
  EXPECT_FALSE(split.meetings[0].callApp);
}

TEST(HistoryMeeting, TitlesAndSummaries) {
  HistoryMeeting meeting;
  meeting.start = kDayStart;
  meeting.end = kDayStart + 45 * kMinute;

  struct Case {
    std::optional<std::string> title;
    std::optional<std::string> callApp;
    std::string expected;
  };
  const std::vector<Case> titles = {
      {std::string("  Design review \n"), std::string("Zoom"), "Design review"},
      {std::string("   "), std::string("Zoom"), "Zoom call"},
      {std::string("   "), std::nullopt, "Meeting"},
      {std::nullopt, std::nullopt, "Meeting"},
  };
  for (const Case& c : titles) {
    meeting.title = c.title;
    meeting.callApp = c.callApp;
    EXPECT_EQ(meeting.cardTitle(), c.expected);
  }

  const std::vector<std::pair<std::vector<std::string>, std::string>> summaries = {
      {{}, "45m"},
      {{"Ana"}, "45m \xC2\xB7 with Ana"},
      {{"Ana", "Ben"}, "45m \xC2\xB7 with Ana and Ben"},
      {{"Ana", "Ben", "Cy"}, "45m \xC2\xB7 with Ana, Ben, and Cy"},
      {{"Ana", "Ben", "Cy", "Dee"}, "45m \xC2\xB7 with Ana, Ben, Cy, and 1 more"},
      {{"Ana", "Ben", "Cy", "Dee", "Eve", "Fay"}, "45m \xC2\xB7 with Ana, Ben, Cy, and 3 more"},
  };
  for (const auto& [attendees, expected] : summaries) {
    meeting.attendees = attendees;
    EXPECT_EQ(meeting.cardSummary(Localizer{}, "en"), expected);
  }

  meeting.attendees = {};
  meeting.end = meeting.start - 5 * kMinute;
  EXPECT_EQ(meeting.cardSummary(), "0s");
}

TEST(HistoryMeeting, AttendeeNamesAreNeverReadAsPatterns) {
  HistoryMeeting meeting;
  meeting.end = 90'000;
  meeting.attendees = {"%@ {0}", "<b>Ben</b>"};
  EXPECT_EQ(meeting.cardSummary(Localizer{}, "en"), "2m \xC2\xB7 with %@ {0} and <b>Ben</b>");
}

}  // namespace
}  // namespace orlune
