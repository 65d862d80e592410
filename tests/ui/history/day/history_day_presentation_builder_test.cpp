#include "ui/history/day/history_day_presentation_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "history_day_test_data.h"
#include "model/day/history_block_aggregation.h"
#include "ui/history/day/history_meeting.h"

namespace orlune {
namespace {

using namespace history_day_test;

// Things 1 and 2 → stream 10 "Orlune", thing 3 → stream 20 "Docs", thing 4 →
// stream 30 (no summary on the day).
const StreamOwnershipSnapshot& builderOwnership() {
  static const StreamOwnershipSnapshot ownership = ownershipOf({{1, 10}, {2, 10}, {3, 20}, {4, 30}});
  return ownership;
}

const std::vector<StreamSummary>& builderStreams() {
  static const std::vector<StreamSummary> streams = {streamNamed(10, "Orlune"), streamNamed(20, "Docs")};
  return streams;
}

HistoryDayPresentation presentationOf(std::vector<Block> blocks,
                                      std::vector<DaySnapshotMeetingSpan> spans = {},
                                      const std::vector<StreamSummary>& streams = builderStreams()) {
  const std::vector<StreamSummary> weekly;
  return buildHistoryDayPresentation(
      kDay, std::move(blocks), HistoryDayPresentationSources{streams, builderOwnership(), weekly, spans});
}

void expectPresentationInvariants(const HistoryDayPresentation& presentation) {
  std::set<std::pair<std::int64_t, std::int64_t>> details;
  for (const auto& detail : presentation.stretchDetails)
    details.emplace(detail.identity.streamID, detail.identity.start);
  for (const auto& stream : presentation.streams) {
    for (const auto& identity : stream.stretchIdentities)
      EXPECT_TRUE(details.contains({identity.streamID, identity.start}));
  }
  for (const auto& insight : presentation.streamInsights)
    EXPECT_TRUE(details.contains({insight.identity.streamID, insight.identity.start}));
  for (const auto& meeting : presentation.meetings) {
    for (const auto& embedded : meeting.embeddedStretches) {
      for (const auto& presentable : presentation.presentableStretches)
        EXPECT_NE(embedded.id(), presentable.id());
    }
  }
}

TEST(HistoryDayPresentationBuilder, ADayWithoutBlocksIsEmpty) {
  const HistoryDayPresentation presentation = presentationOf({});
  HistoryDayPresentation expected;
  expected.day = kDay;
  EXPECT_EQ(presentation, expected);
}

TEST(HistoryDayPresentationBuilder, OneStretchHoldingTheDayMatchesTheDaysTotals) {
  Block a = dayBlock(1, 0, 20, 1);
  a.entity = " Issue 12 ";
  Block b = dayBlock(2, 20, 10, 2, "Browser", "Reading");
  b.siteDomain = "docs.example";
  b.entity = "Issue 12";
  const Block c = dayBlock(3, 30, 5, 1);
  const HistoryDayPresentation presentation = presentationOf({a, b, c});
  expectPresentationInvariants(presentation);

  ASSERT_EQ(presentation.presentableStretches.size(), 1u);
  ASSERT_EQ(presentation.stretchDetails.size(), 1u);
  const HistoryStretchDetail& detail = presentation.stretchDetails[0];
  EXPECT_EQ(detail.identity, (HistoryStretchIdentity{10, a.start}));
  EXPECT_EQ(detail.name, "Orlune");
  EXPECT_EQ(detail.activities, presentation.activities);
  EXPECT_EQ(detail.summary.durationMs, presentation.totalRecordedMs);
  EXPECT_EQ(detail.summary.observationCount, 3);
  EXPECT_EQ(detail.summary.browserContributions, presentation.browserContributions);
  EXPECT_EQ(detail.summary.appContributions, presentation.appContributions);
  EXPECT_EQ(detail.storyInput,
            (HistoryStretchStoryInput{35 * kMinute,
                                      {{"Coding", 25 * kMinute}, {"Reading", 10 * kMinute}},
                                      {{"Issue 12", 30 * kMinute}}}));
  EXPECT_EQ(detail.logEntries.blocks(), (std::vector<Block>{a, b, c}));
  EXPECT_EQ(presentation.activities,
            (std::vector<HistoryActivityShare>{{"Coding", 25 * kMinute, 71}, {"Reading", 10 * kMinute, 29}}));
  EXPECT_EQ(presentation.firstStart, a.start);
  EXPECT_EQ(presentation.lastEnd, c.end);
  EXPECT_EQ(presentation.blockCount, 3);
  ASSERT_EQ(presentation.streams.size(), 1u);
  EXPECT_EQ(presentation.streams[0],
            (HistoryDayStream{10, "Orlune", 35 * kMinute, a.start, {detail.identity}}));
  ASSERT_EQ(presentation.streamInsights.size(), 1u);
  EXPECT_FALSE(presentation.coverage);
}

// The stretches are those of the day's listed streams, so every presentable
// stretch has a name and a detail.
TEST(HistoryDayPresentationBuilder, OnlyTheDaysListedStreamsHaveStretches) {
  const HistoryDayPresentation presentation = presentationOf({dayBlock(1, 0, 10, 4), dayBlock(2, 10, 10, 1)});
  ASSERT_EQ(presentation.presentableStretches.size(), 1u);
  EXPECT_EQ(presentation.presentableStretches[0].streamID, 10);
  ASSERT_EQ(presentation.stretchDetails.size(), 1u);
  ASSERT_EQ(presentation.streams.size(), 1u);
  ASSERT_EQ(presentation.streamInsights.size(), 1u);
  EXPECT_EQ(presentation.totalRecordedMs, 20 * kMinute);

  const HistoryDayPresentation unlisted = presentationOf({dayBlock(1, 0, 10, 1)}, {}, {});
  EXPECT_TRUE(unlisted.presentableStretches.empty());
  EXPECT_TRUE(unlisted.stretchDetails.empty());
  EXPECT_TRUE(unlisted.streams.empty());
  EXPECT_EQ(unlisted.blockCount, 1);
}

TEST(HistoryDayPresentationBuilder, StretchesNeedAMinuteOfTrackedTime) {
  Block shortBlock = dayBlock(1, 0, 0, 1);
  shortBlock.end = shortBlock.start + 59'999;
  shortBlock.durationMs = 59'999;
  const HistoryDayPresentation under = presentationOf({shortBlock});
  EXPECT_TRUE(under.presentableStretches.empty());
  EXPECT_TRUE(under.stretchDetails.empty());
  EXPECT_EQ(under.totalRecordedMs, 59'999);

  shortBlock.end += 1;
  shortBlock.durationMs += 1;
  EXPECT_EQ(presentationOf({shortBlock}).presentableStretches.size(), 1u);
}

TEST(HistoryDayPresentationBuilder, AStreamInsideAndOutsideAMeetingIsOneStream) {
  // Stream 10 before the meeting (0–30) and during it (60–75); stream 20
  // after it. The meeting's blocks count for the day's totals.
  const Block before = dayBlock(1, 0, 30, 1);
  const Block during = dayBlock(2, 60, 15, 2);
  Block call = dayBlock(3, 75, 15, std::nullopt, "Zoom", "Meeting");
  call.activityType = "Video meeting";
  const Block after = dayBlock(4, 120, 20, 3);
  const HistoryDayPresentation presentation =
      presentationOf({before, during, call, after}, {meetingSpan(55, 95, std::string("Sync"), {"Ana"})});
  expectPresentationInvariants(presentation);

  ASSERT_EQ(presentation.meetings.size(), 1u);
  EXPECT_EQ(presentation.meetings[0].blocks, (std::vector<Block>{during, call}));
  ASSERT_EQ(presentation.meetings[0].embeddedStretches.size(), 1u);
  ASSERT_EQ(presentation.presentableStretches.size(), 2u);
  ASSERT_EQ(presentation.stretchDetails.size(), 3u);
  // Presentable stretches first, then the embedded one.
  EXPECT_EQ(presentation.stretchDetails[0].identity, (HistoryStretchIdentity{10, before.start}));
  EXPECT_EQ(presentation.stretchDetails[1].identity, (HistoryStretchIdentity{20, after.start}));
  EXPECT_EQ(presentation.stretchDetails[2].identity, (HistoryStretchIdentity{10, during.start}));
  ASSERT_EQ(presentation.streams.size(), 2u);
  EXPECT_EQ(presentation.streams[0], (HistoryDayStream{10,
                                                       "Orlune",
                                                       45 * kMinute,
                                                       before.start,
                                                       {HistoryStretchIdentity{10, before.start},
                                                        HistoryStretchIdentity{10, during.start}}}));
  EXPECT_EQ(presentation.totalRecordedMs, 80 * kMinute);
  EXPECT_EQ(presentation.blockCount, 4);
  EXPECT_EQ(presentation.lastEnd, after.end);
}

TEST(HistoryDayPresentationBuilder, CompactActivitiesHoldTheFirstFive) {
  const std::vector<std::string> kinds = {"Coding",   "Reading",  "Writing",       "Designing",
                                          "Planning", "Chatting", "Research notes"};
  auto dayOf = [&](std::size_t count) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < count; ++i) {
      blocks.push_back(dayBlock(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(i) * 10,
                                static_cast<std::int64_t>(10 - i), std::nullopt, "Editor", kinds[i]));
    }
    return presentationOf(blocks);
  };
  const HistoryDayPresentation five = dayOf(5);
  EXPECT_EQ(five.compactActivities, five.activities);
  const HistoryDayPresentation six = dayOf(6);
  ASSERT_EQ(six.activities.size(), 6u);
  EXPECT_EQ(six.compactActivities,
            std::vector<HistoryActivityShare>(six.activities.begin(), six.activities.begin() + 5));
  const HistoryDayPresentation seven = dayOf(7);
  ASSERT_EQ(seven.compactActivities.size(), 5u);
  EXPECT_EQ(seven.compactActivities.back().label, "Planning");
}

TEST(HistoryDayPresentationBuilder, StreamsAreOrderedByTimeThenStartThenNameThenId) {
  HistoryStretchDetail a;
  a.identity = {3, 100};
  a.start = 100;
  a.name = "b";
  a.summary.durationMs = 10;
  HistoryStretchDetail b = a;
  b.identity = {2, 100};
  HistoryStretchDetail c = a;
  c.identity = {1, 100};
  c.name = "a";
  HistoryStretchDetail d = a;
  d.identity = {4, 50};
  d.start = 50;
  d.name = "z";
  HistoryStretchDetail e = a;
  e.identity = {5, 300};
  e.start = 300;
  e.summary.durationMs = 11;
  std::vector<std::int64_t> order;
  for (const auto& stream : historyDayStreams({a, b, c, d, e})) order.push_back(stream.streamID);
  EXPECT_EQ(order, (std::vector<std::int64_t>{5, 4, 1, 2, 3}));
}

// The builder that keeps aggregations must give exactly what a fresh build
// gives, whatever changes from one build to the next.
TEST(HistoryDayPresentationBuilder, ReusedAggregationsGiveTheFreshResult) {
  HistoryDayPresentationBuilder builder;
  const std::vector<StreamSummary> weekly = {streamNamed(10, "Orlune", 20 * kHour)};
  const std::vector<DaySnapshotMeetingSpan> spans = {meetingSpan(200, 230, std::string("Sync"))};
  auto compare = [&](const std::vector<Block>& blocks, const std::vector<StreamSummary>& streams) {
    const HistoryDayPresentationSources sources{streams, builderOwnership(), weekly, spans};
    EXPECT_EQ(builder.build(kDay, blocks, sources), buildHistoryDayPresentation(kDay, blocks, sources));
  };

  std::vector<Block> stored;
  for (int i = 0; i < 40; ++i) {
    Block block = dayBlock(i + 1, i * 6, 5, 1 + i % 4, i % 3 == 0 ? "Browser" : "Editor",
                           i % 5 == 0 ? "Reading" : "Coding");
    if (i % 3 == 0) block.siteDomain = "site" + std::to_string(i % 2) + ".example";
    block.entity = "Item " + std::to_string(i % 6);
    stored.push_back(block);
  }
  // The open block grows second by second, then is stored and a new one opens.
  for (int second = 1; second <= 3; ++second) {
    std::vector<Block> blocks = stored;
    Block open = dayBlock(0, 240, 0, std::nullopt, "Terminal", "Coding");
    open.end += second * 1000;
    open.durationMs = second * 1000;
    blocks.push_back(open);
    compare(blocks, builderStreams());
  }
  // An open block on a thing joins its stream's last stretch.
  for (int second = 1; second <= 3; ++second) {
    std::vector<Block> blocks = stored;
    Block open = dayBlock(0, 240, 0, 1);
    open.end += second * 20'000;
    open.durationMs = second * 20'000;
    blocks.push_back(open);
    compare(blocks, builderStreams());
  }
  stored.push_back(dayBlock(41, 240, 1, 1));
  compare(stored, builderStreams());
  // A block rewritten in place (a new work type) and a renamed stream.
  stored[3].workType = "Writing";
  compare(stored, builderStreams());
  compare(stored, {streamNamed(10, "Renamed"), streamNamed(20, "Docs")});
  compare({}, builderStreams());
  compare(stored, builderStreams());
}

// One builder follows an open block second by second through the cases
// that change what the open block touches; each result must be the full
// build of the same blocks, and its stretches those the day's stretch rules
// give for the blocks outside the meetings.
TEST(HistoryDayPresentationBuilder, AnOpenBlockMovingOnGivesTheFullBuild) {
  using history_day_test::dayBlock;
  using history_day_test::kDay;
  using history_day_test::kMinute;
  // Things 1 and 2 → "Orlune", 3 → "Docs", 5 → "Later" (no blocks before the
  // open one), 4 → a stream without a summary.
  const StreamOwnershipSnapshot ownership =
      history_day_test::ownershipOf({{1, 10}, {2, 10}, {3, 20}, {4, 30}, {5, 40}});
  const std::vector<StreamSummary> streams = {history_day_test::streamNamed(10, "Orlune"),
                                              history_day_test::streamNamed(20, "Docs"),
                                              history_day_test::streamNamed(40, "Later")};
  const std::vector<StreamSummary> weekly = {history_day_test::streamNamed(10, "Orlune", 30 * kMinute)};
  const std::vector<DaySnapshotMeetingSpan> spans = {
      history_day_test::meetingSpan(100, 130, std::string("Planning"))};
  const HistoryDayPresentationSources sources{streams, ownership, weekly, spans};

  std::vector<Block> stored;
  for (int i = 0; i < 10; ++i) stored.push_back(dayBlock(i + 1, i * 5, 4, 1 + i % 2));
  stored.push_back(dayBlock(11, 60, 20, 3, "Browser", "Reading"));
  stored.back().siteDomain = "docs.example";
  stored.back().entity = "Design notes";
  stored.push_back(dayBlock(12, 102, 10, std::nullopt, "Zoom", "Meeting"));
  stored.push_back(dayBlock(13, 112, 5, 1));
  stored.push_back(dayBlock(14, 120, 5, std::nullopt, "Terminal"));

  HistoryDayPresentationBuilder builder;
  HistoryDayPresentationBuilder readingStored;  // given the stored blocks and the open block apart
  auto expectFullBuild = [&](const std::vector<Block>& blocks, const std::string& what) {
    SCOPED_TRACE(what);
    const HistoryDayPresentation incremental = builder.build(kDay, blocks, sources);
    const HistoryDayPresentation full = buildHistoryDayPresentation(kDay, blocks, sources);
    EXPECT_EQ(incremental, full);
    const auto outside = HistoryMeeting::build(kDay, blocks, spans, streams, ownership).outside;
    const auto expected =
        StreamStretches::significant(StreamStretches::build(kDay, outside, streams, ownership));
    ASSERT_EQ(incremental.presentableStretches.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(incremental.presentableStretches[i], expected[i]);
    expectPresentationInvariants(incremental);
  };
  // The open block at 1 s, just under and over a minute, and at ten minutes.
  auto followOpenBlock = [&](Block open, const std::string& what) {
    for (const std::int64_t seconds : {1, 59, 60, 61, 600}) {
      open.end = open.start + seconds * 1000;
      open.durationMs = seconds * 1000;
      std::vector<Block> blocks = stored;
      blocks.push_back(open);
      expectFullBuild(blocks, what + " at " + std::to_string(seconds) + " s");
      EXPECT_EQ(readingStored.build(kDay, stored, open, sources),
                buildHistoryDayPresentation(kDay, blocks, sources));
    }
    return open;
  };

  // Joins the stretch of its stream, and one without a thing joins none.
  followOpenBlock(dayBlock(0, 125, 0, 3, "Browser", "Reading"), "joining Docs");
  followOpenBlock(dayBlock(0, 125, 0, std::nullopt, "Terminal"), "without a thing");
  followOpenBlock(dayBlock(0, 125, 0, 4), "of a stream without a summary");
  // A stream's first stretch, significant from its sixtieth second.
  followOpenBlock(dayBlock(0, 125, 0, 5, "Editor", "Writing"), "a new stream");
  // Inside the meeting: the meeting takes it and its stretches change.
  followOpenBlock(dayBlock(0, 125, 0, 1), "before the meeting's end");
  stored.pop_back();
  followOpenBlock(dayBlock(0, 118, 0, 1), "in the meeting");
  followOpenBlock(dayBlock(0, 118, 0, std::nullopt, "Zoom", "Meeting"), "a call");
  // Closed: stored with its id, then the next block opens.
  Block closed = followOpenBlock(dayBlock(0, 125, 0, 3, "Browser", "Reading"), "before closing");
  closed.id = 15;
  stored.push_back(closed);
  expectFullBuild(stored, "closed");
  // Over an hour after all activity: its stream's stretch breaks.
  followOpenBlock(dayBlock(0, 220, 0, 1), "after a long hole");
  followOpenBlock(dayBlock(0, 220, 0, 3, "Browser", "Reading"), "after a long hole, Docs");
  // Starting before the last stored block: built in full.
  followOpenBlock(dayBlock(0, 120, 0, 2), "overlapping");
  // A renamed stream and an empty day.
  stored.push_back(dayBlock(16, 230, 2, 2));
  expectFullBuild(stored, "a block stored");
  // The same blocks after thing 3 moved to Orlune.
  const StreamOwnershipSnapshot moved = history_day_test::ownershipOf({{1, 10}, {2, 10}, {3, 10}, {5, 40}});
  const HistoryDayPresentationSources movedSources{streams, moved, weekly, spans};
  EXPECT_EQ(builder.build(kDay, stored, movedSources),
            buildHistoryDayPresentation(kDay, stored, movedSources));
  const std::vector<StreamSummary> renamed = {history_day_test::streamNamed(10, "Renamed")};
  const HistoryDayPresentationSources renamedSources{renamed, ownership, weekly, spans};
  EXPECT_EQ(builder.build(kDay, stored, renamedSources),
            buildHistoryDayPresentation(kDay, stored, renamedSources));
  expectFullBuild({}, "no blocks");
  expectFullBuild(stored, "stored again");
}

// At every window switch the open block is stored and a new one opens: the
// builder adds stored blocks that only follow the kept ones without building
// the day again, and must still give exactly the full build. Each step of
// the table changes the day as recording or the user would; a step that is
// not a plain addition after the kept blocks builds in full.
TEST(HistoryDayPresentationBuilder, StoredBlocksAddedOneByOneGiveTheFullBuild) {
  // Things 1 and 2 → "Orlune", 3 → "Docs", 5 → "Later" (no blocks at first),
  // 4 → a stream without a summary.
  const StreamOwnershipSnapshot ownership = ownershipOf({{1, 10}, {2, 10}, {3, 20}, {4, 30}, {5, 40}});
  const std::vector<DaySnapshotMeetingSpan> spans = {meetingSpan(100, 130, std::string("Planning"))};
  const std::vector<StreamSummary> weekly = {streamNamed(10, "Orlune", 30 * kMinute)};
  struct Day {
    std::string key = kDay;
    std::vector<Block> stored;
    std::vector<StreamSummary> streams = {streamNamed(10, "Orlune", kHour), streamNamed(20, "Docs"),
                                          streamNamed(40, "Later")};
    std::optional<Block> open;
  };
  Day day;
  for (int i = 0; i < 10; ++i) day.stored.push_back(dayBlock(i + 1, i * 5, 4, 1 + i % 2));
  std::int64_t nextID = 100;
  // The open block, `seconds` long from `minute`.
  const auto opened = [](std::int64_t minute, std::int64_t seconds, std::optional<std::int64_t> thing,
                         std::string app = "Editor", std::string workType = "Coding") {
    Block block = dayBlock(0, minute, 0, thing, std::move(app), std::move(workType));
    block.end = block.start + seconds * 1000;
    block.durationMs = seconds * 1000;
    return block;
  };
  // Stores the open block under a new id.
  const auto store = [&](Day& d) {
    d.open->id = ++nextID;
    d.stored.push_back(*d.open);
    d.open.reset();
  };
  struct Step {
    std::string what;
    std::function<void(Day&)> change;
    bool buildsInFull = false;
  };
  const std::vector<Step> steps = {
      {"the first build", [](Day&) {}, true},
      {"an open block", [&](Day& d) { d.open = opened(50, 1, 1); }},
      {"the open block extended", [&](Day& d) { d.open = opened(50, 90, 1); }},
      {"stored, joining its stream's stretch", store},
      {"stored after a short one of a new stream",
       [&](Day& d) {
         d.open = opened(52, 30, 5, "Editor", "Writing");
         store(d);
       }},
      {"the new stream's stretch grows past a minute",
       [&](Day& d) {
         d.open = opened(53, 45, 5, "Editor", "Writing");
         store(d);
       }},
      {"the streams' totals change", [](Day& d) { d.streams[0].totalMs += kHour; }},
      {"two stored at once, one without a thing and one of an unlisted stream",
       [&](Day& d) {
         d.open = opened(54, 20, std::nullopt, "Terminal");
         store(d);
         d.open = opened(55, 120, 4);
         store(d);
       }},
      {"stored inside the meeting",
       [&](Day& d) {
         d.open = opened(105, 300, 3, "Browser", "Reading");
         store(d);
       }},
      {"a call opens", [&](Day& d) { d.open = opened(112, 60, std::nullopt, "Zoom", "Meeting"); }},
      {"the call stored", store, true},
      {"stored after the meeting",
       [&](Day& d) {
         d.open = opened(131, 240, 3, "Browser", "Reading");
         store(d);
       }},
      {"stored over an hour after all activity",
       [&](Day& d) {
         d.open = opened(240, 600, 1);
         store(d);
       }},
      {"a stored block's category changes", [](Day& d) { d.stored[2].category = "Writing"; }, true},
      {"a stream renamed", [](Day& d) { d.streams[1].name = "Documents"; }, true},
      {"a stream listed anew", [](Day& d) { d.streams.push_back(streamNamed(30, "Unnamed until now")); },
       true},
      {"stored of the newly listed stream",
       [&](Day& d) {
         d.open = opened(251, 90, 4);
         store(d);
       }},
      {"stored, starting before the last stored one",
       [&](Day& d) {
         d.open = opened(245, 30, 2);
         store(d);
       },
       true},
      {"midnight: the next day with its first blocks",
       [&](Day& d) {
         d.key = "2025-03-06";
         d.stored = {dayBlock(++nextID, 24 * 60 + 1, 3, 1)};
         d.stored.back().day = d.key;
         d.open = opened(24 * 60 + 4, 10, 3);
         d.open->day = d.key;
       },
       true},
      {"stored on the next day",
       [&](Day& d) {
         d.open->day = d.key;
         store(d);
       }},
  };

  HistoryDayPresentationBuilder builder;          // given the stored blocks and the open one apart
  HistoryDayPresentationBuilder composedBuilder;  // given them as one list
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(day);
    const HistoryDayPresentationSources sources{day.streams, ownership, weekly, spans};
    std::vector<Block> blocks = day.stored;
    if (day.open) blocks.push_back(*day.open);
    const HistoryDayPresentation full = buildHistoryDayPresentation(day.key, blocks, sources);
    const int fullBuilds = builder.fullBuilds();
    EXPECT_EQ(builder.build(day.key, day.stored, day.open, sources), full);
    EXPECT_EQ(builder.fullBuilds() - fullBuilds, step.buildsInFull ? 1 : 0);
    EXPECT_EQ(composedBuilder.build(day.key, blocks, sources), full);
    expectPresentationInvariants(full);
  }
}

}  // namespace
}  // namespace orlune
