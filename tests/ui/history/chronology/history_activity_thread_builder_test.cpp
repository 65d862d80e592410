#include "ui/history/chronology/history_activity_thread_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "ui/history/chronology/chronology_test_data.h"

namespace orlune {
namespace {

using namespace chronology_test;
using Kind = HistoryActivityThreadEndpoint::Kind;
using Mode = HistoryActivityThread::Mode;

struct BuildRig {
  std::vector<Block> blocks;
  HistoryPresentableStretches stretches;
  std::vector<HistoryMeeting> meetings;
  std::vector<DayEvent> events;
  DayCoverage::Availability coverage = DayCoverage::Availability::known;
  bool isToday = false;
  bool isRecording = false;
  std::optional<RecordingSaveStatus> notSaved;

  HistoryActivityThreadPresentation build() const {
    return buildHistoryActivityThread(
        {pointers(blocks), stretches, meetings, events, coverage, isToday, isRecording, notSaved});
  }
};

// Each item as "<identity>" for compact expectations.
std::vector<std::string> ids(const HistoryActivityThreadPresentation& p) {
  std::vector<std::string> out;
  for (const auto& item : p.thread->items) out.push_back(item.id());
  return out;
}

std::string t(std::int64_t minutes) { return std::to_string(at(minutes)); }

TEST(HistoryActivityThreadBuilderTest, NoBlockMeansNoDataWhateverElseIsGiven) {
  BuildRig rig;
  rig.stretches.push_back(stretch(1, {block(1, 0, 30)}));
  rig.meetings = {meeting(40, 60)};
  rig.events = {unobserved(at(0), at(10), UnobservedCause::lock)};
  rig.isToday = rig.isRecording = true;
  EXPECT_FALSE(rig.build().hasData());
}

TEST(HistoryActivityThreadBuilderTest, ClosingMarkerFollowsTodayAndCapture) {
  BuildRig rig;
  rig.blocks = {block(1, 60, 300), block(2, 0, 30)};  // the latest end is not the last start
  const struct {
    bool today;
    bool recording;
    std::optional<Kind> closing;
  } cases[] = {
      {false, false, Kind::end}, {false, true, Kind::end}, {true, true, Kind::live}, {true, false, {}}};
  for (const auto& c : cases) {
    rig.isToday = c.today;
    rig.isRecording = c.recording;
    const auto p = rig.build();
    ASSERT_TRUE(p.hasData());
    EXPECT_EQ(p.thread->mode, Mode::noConnected);
    EXPECT_EQ(p.thread->chronology, (DayCoverage::Interval{at(0), at(300)}));
    const auto* last = p.thread->items.back().asEndpoint();
    if (!c.closing) {
      EXPECT_TRUE(last == nullptr || last->kind == Kind::start);
      continue;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, *c.closing);
    EXPECT_EQ(last->timestamp, at(300));
  }
}

// Today, while what is recorded cannot be saved, a note says why in the live
// marker's place; a past day keeps its end marker.
TEST(HistoryActivityThreadBuilderTest, TodaysNoteSaysWhenRecordingCannotBeSaved) {
  BuildRig rig;
  rig.blocks = {block(1, 0, 30)};
  rig.notSaved = RecordingSaveStatus{RecordingSaveProblem::diskFull, at(20)};
  rig.isToday = rig.isRecording = true;
  auto p = rig.build();
  ASSERT_TRUE(p.hasData());
  const auto* note = p.thread->items.back().asAnnotation();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->kind, HistoryActivityThreadAnnotation::Kind::notSaved);
  EXPECT_EQ(
      note->text,
      "Recording can\xE2\x80\x99t be saved: the disk is full.\nWhat you do now is kept in memory for up "
      "to an hour and saved as soon as there is space. Free some space on the disk that holds the journal "
      "to keep it.");
  for (const auto& item : p.thread->items) {
    const auto* endpoint = item.asEndpoint();
    EXPECT_TRUE(endpoint == nullptr || endpoint->kind != Kind::live);
  }
  rig.isToday = false;
  p = rig.build();
  ASSERT_NE(p.thread->items.back().asEndpoint(), nullptr);
  EXPECT_EQ(p.thread->items.back().asEndpoint()->kind, Kind::end);
}

TEST(HistoryActivityThreadBuilderTest, DaysWithoutConnectedItems) {
  BuildRig rig;
  rig.blocks = {blockMs(1, at(0), 20'000)};  // rounds to no minute: no summary
  EXPECT_EQ(ids(rig.build()),
            (std::vector<std::string>{"endpoint:start:" + t(0),
                                      "annotation:no-connected-items:day:chronology:" + t(0),
                                      "endpoint:end:" + std::to_string(at(0) + 20'000)}));
  EXPECT_TRUE(rig.build().thread->isFinishedWithoutConnectedItems());

  rig.coverage = DayCoverage::Availability::unknown;
  EXPECT_EQ(ids(rig.build()),
            (std::vector<std::string>{"endpoint:start:" + t(0),
                                      "annotation:no-connected-items:day:chronology:" + t(0),
                                      "annotation:coverage-unavailable:day:chronology:" + t(0),
                                      "endpoint:end:" + std::to_string(at(0) + 20'000)}));

  rig.blocks = {block(1, 0, 5)};
  rig.coverage = DayCoverage::Availability::known;
  const auto summary = rig.build();
  ASSERT_EQ(summary.thread->items.size(), 3u);
  const auto* note = summary.thread->items[1].asAnnotation();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, "Coding in Editor \xC2\xB7 5m");
  EXPECT_EQ(note->start, std::nullopt);
}

TEST(HistoryActivityThreadBuilderTest, ConnectedItemsAreOrderedAndShownBlocksNeverCounted) {
  BuildRig rig;
  Block open = block(0, 300, 320);  // the open block, inside the stretch
  rig.blocks = {block(1, 0, 60), block(2, 60, 120, "Mail", "Email"), block(3, 120, 200), open,
                block(5, 200, 215, "Zoom", "Meetings")};
  rig.stretches.push_back(stretch(9, {rig.blocks[2], open}));
  rig.meetings = {meeting(120, 200, {rig.blocks[4]})};
  rig.coverage = DayCoverage::Availability::unknown;
  rig.events = {unobserved(at(250), at(290), std::nullopt),
                unobserved(at(290), at(295), UnobservedCause::sleep)};
  const auto p = rig.build();
  ASSERT_TRUE(p.hasData());
  EXPECT_EQ(p.thread->mode, Mode::connected);
  // The coverage note second; a meeting before a stretch of the same start;
  // unobserved time without a cause makes no gap.
  EXPECT_EQ(ids(p), (std::vector<std::string>{
                        "endpoint:start:" + t(0), "annotation:coverage-unavailable:day:chronology:" + t(0),
                        "annotation:summary:" + t(0) + ":stored:1", "meeting:" + t(120), "stream:9:" + t(120),
                        "annotation:summary:" + t(290) + ":gap:" + t(290) + ":0", "endpoint:end:" + t(320)}));
  EXPECT_EQ(p.thread->items[2].asAnnotation()->text, "Coding in Editor and Mail \xC2\xB7 2h");
  EXPECT_EQ(p.thread->items[5].asAnnotation()->text, "Computer asleep \xC2\xB7 5m");
}

TEST(HistoryActivityThreadBuilderTest, AnyInputOrderGivesTheSameThread) {
  BuildRig rig;
  rig.blocks = {block(1, 0, 30), block(2, 30, 90), block(3, 90, 150, "Mail", "Email"), block(4, 150, 200),
                block(5, 200, 260)};
  rig.stretches.push_back(stretch(2, {rig.blocks[3]}));
  rig.stretches.push_back(stretch(1, {rig.blocks[1]}));
  rig.meetings = {meeting(200, 260, {rig.blocks[4]}), meeting(0, 30, {rig.blocks[0]})};
  const auto first = rig.build();

  BuildRig shuffled;
  shuffled.blocks = {rig.blocks[4], rig.blocks[2], rig.blocks[0], rig.blocks[3], rig.blocks[1]};
  shuffled.stretches.push_back(stretch(1, {rig.blocks[1]}));
  shuffled.stretches.push_back(stretch(2, {rig.blocks[3]}));
  shuffled.meetings = {rig.meetings[1], rig.meetings[0]};
  EXPECT_EQ(shuffled.build(), first);
  EXPECT_EQ(ids(first),
            (std::vector<std::string>{"endpoint:start:" + t(0), "meeting:" + t(0), "stream:1:" + t(30),
                                      "annotation:summary:" + t(90) + ":stored:3", "stream:2:" + t(150),
                                      "meeting:" + t(200), "endpoint:end:" + t(260)}));
}

// Threads of random days keep their promises: every block in at most one
// place, items in sort-key order, the markers as today and capture say.
// Two blocks' keys are equal exactly when their identity texts are: stored
// blocks by id, the open block by start and bundle, never one for the other,
// however the bundle's text might read as part of a start.
TEST(HistoryActivityThreadBuilderTest, BlockKeysAreEqualExactlyWhenTheIdentityTextsAre) {
  const auto stored = [](std::int64_t id, std::int64_t start, std::string bundle) {
    Block b = blockMs(id, start, 1000);
    b.bundleID = std::move(bundle);
    return b;
  };
  const std::vector<Block> blocks = {
      stored(7, 100, "a"),      stored(7, 200, "b"), stored(8, 100, "a"),  stored(-7, 100, "a"),
      stored(0, 100, "a"),      stored(0, 100, "b"), stored(0, 200, "a"),  stored(0, -100, "a"),
      stored(0, 1, "2:x"),      stored(0, 12, "x"),  stored(0, 1, "2:x"),  stored(0, 100, ""),
      stored(0, 7, "stored:7"), stored(0, 0, "7"),   stored(0, 100, "a:"), stored(0, 100, ":a"),
  };
  for (const Block& x : blocks) {
    for (const Block& y : blocks) {
      const bool texts = historyBlockThreadIdentity(x) == historyBlockThreadIdentity(y);
      EXPECT_EQ(HistoryBlockThreadKey::of(x) == HistoryBlockThreadKey::of(y), texts)
          << historyBlockThreadIdentity(x) << " / " << historyBlockThreadIdentity(y);
      if (texts) {
        EXPECT_EQ(HistoryBlockThreadKey::Hash{}(HistoryBlockThreadKey::of(x)),
                  HistoryBlockThreadKey::Hash{}(HistoryBlockThreadKey::of(y)));
      }
    }
  }
}

TEST(HistoryActivityThreadBuilderTest, RandomDaysKeepTheThreadsInvariants) {
  std::mt19937_64 random(20260518);
  for (int round = 0; round < 300; ++round) {
    BuildRig rig;
    const int blockCount = static_cast<int>(random() % 40);
    std::int64_t minute = static_cast<std::int64_t>(random() % 120);
    for (int i = 0; i < blockCount; ++i) {
      const std::int64_t length = 1 + static_cast<std::int64_t>(random() % 40);
      const bool open = i == blockCount - 1 && random() % 3 == 0;
      rig.blocks.push_back(
          block(open ? 0 : i + 1, minute, minute + length, random() % 2 ? "Editor" : "Browser",
                random() % 2 ? "Coding" : "Reading",
                random() % 3 == 0 ? std::optional<std::string>("site.example") : std::nullopt));
      minute += length + static_cast<std::int64_t>(random() % 30);
    }
    // Stretches and meetings over random runs of blocks, never sharing one.
    std::size_t i = 0;
    while (i < rig.blocks.size()) {
      const std::size_t run = 1 + random() % 4;
      const std::size_t end = std::min(rig.blocks.size(), i + run);
      const int choice = static_cast<int>(random() % 3);
      std::vector<Block> members(rig.blocks.begin() + static_cast<std::ptrdiff_t>(i),
                                 rig.blocks.begin() + static_cast<std::ptrdiff_t>(end));
      if (choice == 1) {
        rig.stretches.push_back(stretch(static_cast<std::int64_t>(1 + random() % 3), members));
      } else if (choice == 2) {
        HistoryMeeting m;
        m.start = members.front().start;
        m.end = members.back().end;
        m.blocks = members;
        rig.meetings.push_back(m);
      }
      i = end;
    }
    for (int e = 0; e < static_cast<int>(random() % 6); ++e) {
      const std::int64_t start = at(static_cast<std::int64_t>(random() % 1500));
      const int cause = static_cast<int>(random() % 6);
      rig.events.push_back(
          unobserved(start, start + static_cast<std::int64_t>(random() % 90) * kMinute,
                     cause == 5 ? std::nullopt : std::optional(static_cast<UnobservedCause>(cause))));
    }
    rig.coverage = random() % 4 == 0 ? DayCoverage::Availability::unknown : DayCoverage::Availability::known;
    rig.isToday = random() % 2 == 0;
    rig.isRecording = random() % 2 == 0;

    const auto p = rig.build();
    if (rig.blocks.empty()) {
      EXPECT_FALSE(p.hasData());
      continue;
    }
    ASSERT_TRUE(p.hasData());
    const auto& items = p.thread->items;
    ASSERT_FALSE(items.empty());
    ASSERT_NE(items.front().asEndpoint(), nullptr);
    EXPECT_EQ(items.front().asEndpoint()->kind, Kind::start);
    std::set<std::string> seen;
    std::set<std::string> placedBlocks;
    int closing = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
      EXPECT_TRUE(seen.insert(items[k].id()).second) << items[k].id();
      if (const auto* s = items[k].asStream()) {
        for (const Block& b : s->blocks) {
          EXPECT_TRUE(placedBlocks.insert(historyBlockThreadIdentity(b)).second);
        }
      }
      if (const auto* m = items[k].asMeeting()) {
        for (const Block& b : m->blocks) {
          EXPECT_TRUE(placedBlocks.insert(historyBlockThreadIdentity(b)).second);
        }
      }
      if (const auto* e = items[k].asEndpoint(); e && e->kind != Kind::start) {
        ++closing;
        EXPECT_EQ(k, items.size() - 1);
      }
    }
    // Apart from the day-level notes, the items follow their sort keys.
    std::vector<HistoryActivityThreadItem::SortKey> keys;
    for (const auto& item : items)
      if (!(item.asAnnotation() && !item.asAnnotation()->start)) keys.push_back(item.sortKey());
    EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(),
                                   [](const auto& a, const auto& b) { return !(a < b); }) == keys.end());
    const std::optional<Kind> expected = !rig.isToday
                                             ? std::optional(Kind::end)
                                             : (rig.isRecording ? std::optional(Kind::live) : std::nullopt);
    EXPECT_EQ(closing, expected ? 1 : 0);
    if (expected) {
      EXPECT_EQ(items.back().asEndpoint()->kind, *expected);
    }
    // A note never covers a block of a shown stretch or meeting: its
    // activity time is at most the uncovered blocks' time.
    std::int64_t uncoveredMs = 0;
    for (const Block& b : rig.blocks)
      if (!placedBlocks.contains(historyBlockThreadIdentity(b))) uncoveredMs += b.durationMs;
    std::int64_t gapsMs = 0;
    for (const DayEvent& e : rig.events) gapsMs += e.end - e.start;
    std::int64_t notedMs = 0;
    for (const auto& item : items)
      if (const auto* a = item.asAnnotation()) notedMs += a->durationMs.value_or(0);
    EXPECT_LE(notedMs, uncoveredMs + gapsMs + (p.thread->chronology.end - p.thread->chronology.start));
    // Shuffled inputs give the same thread.
    BuildRig shuffled = rig;
    std::shuffle(shuffled.blocks.begin(), shuffled.blocks.end(), random);
    EXPECT_EQ(shuffled.build(), p);
  }
}

}  // namespace
}  // namespace orlune
