#include "ui/history/chronology/history_non_stream_notes.h"

#include <gtest/gtest.h>

#include <random>

#include "ui/history/chronology/chronology_test_data.h"

namespace orlune {
namespace {

using namespace chronology_test;
using Cause = UnobservedCause;

TEST(HistoryNonStreamNotesTest, UnobservedIntervalsMergeByCause) {
  const std::int64_t lo = at(0);
  const std::int64_t hi = at(24 * 60);
  const struct {
    const char* name;
    std::vector<DayEvent> events;
    std::vector<HistoryUnobservedInterval> expected;
  } cases[] = {
      {"touching sleeps join",
       {unobserved(at(600), at(630), Cause::sleep), unobserved(at(630), at(660), Cause::sleep)},
       {{at(600), at(660), Cause::sleep}}},
      {"a pause overlapping a lock keeps only its own time",
       {unobserved(at(630), at(690), Cause::pause), unobserved(at(600), at(660), Cause::lock)},
       {{at(600), at(660), Cause::lock}, {at(660), at(690), Cause::pause}}},
      {"a pause inside a lock disappears",
       {unobserved(at(600), at(660), Cause::lock), unobserved(at(615), at(645), Cause::pause)},
       {{at(600), at(660), Cause::lock}}},
      {"no cause sorts first and keeps the common time",
       {unobserved(at(600), at(660), Cause::sleep), unobserved(at(600), at(660), std::nullopt)},
       {{at(600), at(660), std::nullopt}}},
      {"other kinds are ignored",
       {DayEvent{std::nullopt, "", DayEvent::Kind::break_, at(10), at(20), std::nullopt},
        DayEvent{std::nullopt, "", DayEvent::Kind::degraded, at(10), at(20), std::nullopt}},
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(historyUnobservedIntervals(c.events, lo, hi), c.expected) << c.name;

  // Cut to the chronology; wholly outside makes nothing.
  EXPECT_EQ(historyUnobservedIntervals(
                {unobserved(at(0), at(50), Cause::lock), unobserved(at(200), at(300), Cause::lock),
                 unobserved(at(100), at(150), Cause::quit)},
                at(60), at(120)),
            (std::vector<HistoryUnobservedInterval>{{at(100), at(120), Cause::quit}}));
}

TEST(HistoryNonStreamNotesTest, IdleIsTheChronologyCoveredByNothing) {
  const std::vector<Block> blocks{block(1, 0, 10), block(2, 10, 20), block(3, 40, 50), block(4, 45, 60)};
  const std::vector<HistoryUnobservedInterval> gaps{{at(25), at(30), Cause::lock}};
  EXPECT_EQ(historyIdleIntervals(at(0), at(60), pointers(blocks), gaps),
            (std::vector<DayCoverage::Interval>{{at(20), at(25)}, {at(30), at(40)}}));
  EXPECT_TRUE(historyIdleIntervals(at(5), at(5), pointers(blocks), gaps).empty());
}

struct NotesRig {
  std::vector<Block> blocks;
  std::vector<const Block*> uncovered;
  std::vector<HistoryUnobservedInterval> unobserved;
  HistoryPresentableStretches stretches;
  std::vector<HistoryMeeting> meetings;
  DayCoverage::Availability coverage = DayCoverage::Availability::known;

  std::vector<HistoryActivityThreadAnnotation> notes(bool noConnected = false) {
    const auto ordered = pointers(blocks);
    return historyNonStreamAnnotations({ordered, uncovered, unobserved, stretches, meetings,
                                        blocks.front().start, blocks.back().end, coverage, noConnected});
  }
};

TEST(HistoryNonStreamNotesTest, IdleInsideAMeetingIsNotToldButAroundItsEndIs) {
  NotesRig rig;
  rig.blocks = {block(1, 700, 720), block(2, 730, 770), block(3, 790, 800)};
  rig.meetings = {meeting(720, 780, {})};
  // 12:10–12:20 lies inside the meeting; 12:50–13:10 crosses its end.
  const auto notes = rig.notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text, "Idle \xC2\xB7 20m");
  EXPECT_EQ(notes[0].start, at(770));

  rig.coverage = DayCoverage::Availability::unknown;
  EXPECT_TRUE(rig.notes().empty());
}

TEST(HistoryNonStreamNotesTest, FragmentsAreGroupedByTheirPlaceInTheThread) {
  NotesRig rig;
  rig.blocks = {block(1, 0, 15, "Mail", "Email"),       block(2, 15, 120),
                block(3, 30, 42, "Mail", "Email"),      block(4, 50, 62, "Mail", "Email"),
                block(5, 120, 135, "Chat", "Chatting"), block(6, 135, 200),
                block(7, 200, 215, "Chat", "Chatting")};
  rig.uncovered = {&rig.blocks[0], &rig.blocks[2], &rig.blocks[3], &rig.blocks[4], &rig.blocks[6]};
  rig.stretches.push_back(stretch(1, {rig.blocks[1]}));
  rig.meetings = {meeting(135, 200, {rig.blocks[5]})};
  const auto notes = rig.notes();
  ASSERT_EQ(notes.size(), 4u);
  // Before the stretch; two blocks inside it share one note; the chat
  // block starting at the stretch's end is not inside it; after the meeting.
  EXPECT_EQ(notes[0].text, "Email in Mail \xC2\xB7 15m");
  EXPECT_EQ(notes[1].text, "Email in Mail \xC2\xB7 24m");
  EXPECT_EQ(notes[1].start, at(30));
  EXPECT_EQ(notes[2].text, "Chatting in Chat \xC2\xB7 15m");
  EXPECT_EQ(notes[3].start, at(200));
}

// Stretches of two streams overlap: a fragment's place names each stretch
// around it, one that ended before a fragment no longer counts, and time
// after all of them is one place however it is made of.
TEST(HistoryNonStreamNotesTest, OverlappingStretchesGiveEachFragmentTheStretchesAroundIt) {
  NotesRig rig;
  rig.blocks = {block(1, 0, 300),
                block(2, 30, 40, "Mail", "Email"),
                block(3, 60, 120),
                block(4, 70, 80, "Chat", "Chatting"),
                block(5, 130, 140, "Mail", "Email"),
                block(6, 150, 160, "Mail", "Email"),
                block(7, 310, 320, "Chat", "Chatting")};
  rig.uncovered = {&rig.blocks[1], &rig.blocks[3], &rig.blocks[4], &rig.blocks[5], &rig.blocks[6]};
  rig.stretches.push_back(stretch(1, {rig.blocks[0]}));
  rig.stretches.push_back(stretch(2, {rig.blocks[2]}));
  const auto notes = rig.notes();
  ASSERT_EQ(notes.size(), 4u);
  // Inside the long stretch; inside both; inside the long one again, after
  // the short one ended (two blocks, one note); idle and chat after both.
  EXPECT_EQ(notes[0].text, "Email in Mail \xC2\xB7 10m");
  EXPECT_EQ(notes[1].text, "Chatting in Chat \xC2\xB7 10m");
  EXPECT_EQ(notes[2].text, "Email in Mail \xC2\xB7 20m");
  EXPECT_EQ(notes[2].start, at(130));
  EXPECT_EQ(notes[3].start, at(300));
}

// The sweep over stretches by start gives the notes that trying every
// stretch for every fragment gives (the stretches out of order take that
// path): random days of many overlapping stretches, long and short, with
// fragments inside, across and between them.
TEST(HistoryNonStreamNotesTest, TheSweepByStartPlacesFragmentsAsTryingEveryStretchDoes) {
  std::mt19937_64 random(20261230);
  int compared = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<Block> connected;
    std::vector<Block> loose;
    const int stretchCount = 2 + static_cast<int>(random() % 24);
    for (int i = 0; i < stretchCount; ++i) {
      const std::int64_t from = static_cast<std::int64_t>(random() % 600);
      const std::int64_t length = 1 + static_cast<std::int64_t>(random() % (random() % 3 == 0 ? 400 : 30));
      connected.push_back(block(1000 + i, from, from + length));
    }
    const int looseCount = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < looseCount; ++i) {
      const std::int64_t from = static_cast<std::int64_t>(random() % 700);
      const std::int64_t length = static_cast<std::int64_t>(random() % 25);
      loose.push_back(block(1 + i, from, from + length, random() % 2 ? "Mail" : "Chat",
                            random() % 2 ? "Email" : "Chatting"));
    }
    NotesRig rig;
    rig.blocks = connected;
    rig.blocks.insert(rig.blocks.end(), loose.begin(), loose.end());
    std::sort(rig.blocks.begin(), rig.blocks.end(), [](const Block& a, const Block& b) {
      return a.start != b.start ? a.start < b.start : a.id < b.id;
    });
    for (const Block& b : rig.blocks)
      if (b.id < 1000) rig.uncovered.push_back(&b);
    if (random() % 2 == 0) rig.unobserved = {{at(100), at(130), UnobservedCause::lock}};
    std::vector<StreamStretch> byStart;
    for (const Block& b : connected)
      byStart.push_back(stretch(1 + static_cast<std::int64_t>(random() % 3), {b}));
    std::sort(byStart.begin(), byStart.end(),
              [](const StreamStretch& a, const StreamStretch& b) { return a.start < b.start; });
    for (const StreamStretch& s : byStart) rig.stretches.push_back(s);
    const auto swept = rig.notes();
    if (byStart.front().start == byStart.back().start) continue;
    rig.stretches = {};
    for (auto s = byStart.rbegin(); s != byStart.rend(); ++s) rig.stretches.push_back(*s);
    EXPECT_EQ(swept, rig.notes()) << "round " << round;
    ++compared;
  }
  EXPECT_GT(compared, 150);
}

TEST(HistoryNonStreamNotesTest, ADayWithoutConnectedItemsAsksForOneWholeDayNote) {
  NotesRig rig;
  rig.blocks = {block(1, 0, 1), block(2, 100, 101)};
  rig.uncovered = pointers(rig.blocks);
  const auto notes = rig.notes(true);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].start, std::nullopt);
  EXPECT_EQ(notes[0].text, "Coding in Editor \xC2\xB7 2m\nIdle \xC2\xB7 1h 39m");
}

}  // namespace
}  // namespace orlune
