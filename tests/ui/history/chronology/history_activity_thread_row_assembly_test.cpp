#include "ui/history/chronology/history_activity_thread_row_assembly.h"

#include <gtest/gtest.h>

#include "model/day/stable_hash.h"
#include "ui/history/chronology/history_stretch_story.h"
#include "ui/history/chronology/row_test_data.h"
#include "ui/history/day/history_sentence_markers.h"
#include "ui/history/day/history_stream_sentences.h"

namespace orlune {
namespace {

using namespace chronology_test;

const HistoryStretchStoryInput kOneItem{600'000, {{"Coding", 600'000}}, {{"Launch plan", 600'000}}};

std::optional<std::string> leadOf(std::int64_t streamID, std::int64_t fromMinute, std::uint64_t bump = 0) {
  return summaryLeadText(
      historyStretchStory(kOneItem, stableHash(key(streamID, fromMinute)) + bump).subtitle);
}

// A later stream whose first wording opens like stream 1's at minute 0.
std::int64_t streamOpeningLikeTheFirst(std::int64_t fromMinute) {
  for (std::int64_t id = 2; id < 200; ++id) {
    if (leadOf(id, fromMinute) == leadOf(1, 0)) return id;
  }
  return 0;
}

std::vector<HistoryActivityThreadRow> assemblyRows(const std::vector<StreamStretch>& stretches,
                                                   HistoryRowSources sources,
                                                   const std::vector<HistoryMeeting>& meetings = {}) {
  return historyActivityThreadRows(stretches, {}, meetings, sources);
}

TEST(HistoryRowAssemblyTest, ACardOpeningLikeTheOneBeforeItIsWordedAgain) {
  const std::int64_t twin = streamOpeningLikeTheFirst(30);
  ASSERT_NE(twin, 0);
  HistoryRowSources sources = sourcesFor(200);
  sources.storyInputs[key(1, 0)] = kOneItem;
  sources.storyInputs[key(twin, 30)] = kOneItem;
  const auto rows = assemblyRows({span(1, 0, 20), span(twin, 30, 50)}, sources);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].asCard()->subtitle, historyStretchStory(kOneItem, stableHash(key(1, 0))).subtitle);
  EXPECT_EQ(rows[1].asCard()->subtitle,
            historyStretchStory(kOneItem, stableHash(key(twin, 30)) + 1).subtitle);

  // A card without a sentence in between forgets the opening.
  sources.storyInputs[key(3, 22)] = HistoryStretchStoryInput{600'000, {}, {}};
  const auto apart = assemblyRows({span(1, 0, 20), span(3, 22, 25), span(twin, 30, 50)}, sources);
  ASSERT_EQ(apart.size(), 3u);
  EXPECT_TRUE(apart[1].asCard()->subtitle.empty());
  EXPECT_EQ(apart[2].asCard()->subtitle, historyStretchStory(kOneItem, stableHash(key(twin, 30))).subtitle);
}

TEST(HistoryRowAssemblyTest, AMeetingKeepsTheOpeningOutsideAndStartsItsOwnInside) {
  const std::int64_t twin = streamOpeningLikeTheFirst(30);
  const std::int64_t inner = streamOpeningLikeTheFirst(22);
  ASSERT_NE(twin, 0);
  ASSERT_NE(inner, 0);
  HistoryRowSources sources = sourcesFor(200);
  for (const std::string& k : {key(1, 0), key(twin, 30), key(inner, 22)}) sources.storyInputs[k] = kOneItem;
  HistoryMeeting m = meeting(21, 28);
  m.embeddedStretches = {span(inner, 22, 26)};
  const auto rows = assemblyRows({span(1, 0, 20), span(twin, 30, 50)}, sources, {m});
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[1].asMeeting()->embeddedRows.size(), 1u);
  // Inside: the first card of its own run, never reworded.
  EXPECT_EQ(rows[1].asMeeting()->embeddedRows[0].subtitle,
            historyStretchStory(kOneItem, stableHash(key(inner, 22))).subtitle);
  EXPECT_TRUE(rows[1].asMeeting()->embeddedRows[0].legs.empty());
  // Outside: the meeting did not break the run.
  EXPECT_EQ(rows[2].asCard()->subtitle,
            historyStretchStory(kOneItem, stableHash(key(twin, 30)) + 1).subtitle);
  EXPECT_EQ(rows[1].asMeeting()->title, "Meeting");
}

TEST(HistoryRowAssemblyTest, MissingValuesComeFromTheStretchItself) {
  HistoryRowSources sources = sourcesFor(2);
  sources.streams[0].name = "Launch";
  sources.observationDays[1] = {"2025-03-04", "2025-03-05"};
  HistoryStretchSummary given;
  given.durationMs = 1;
  sources.summaries[key(1, 0)] = given;
  sources.storyInputs[key(1, 0)] = kOneItem;
  // Stream 1 is split by stream 2 inside it.
  const auto rows = assemblyRows({span(1, 0, 60), span(2, 10, 20)}, sources);
  ASSERT_EQ(rows.size(), 3u);
  const HistoryCardRow& head = *rows[0].asCard();
  const HistoryCardRow& inside = *rows[1].asCard();
  const HistoryCardRow& tail = *rows[2].asCard();
  EXPECT_EQ(head.title, "Launch");
  EXPECT_EQ(head.summary, given);
  EXPECT_EQ(head.observationDays, sources.observationDays[1]);
  EXPECT_EQ(head.streamSummary, streamContextSentence(sources.streams[0], 2));
  // A tail tells no story even with an input for its stretch.
  EXPECT_TRUE(tail.subtitle.empty());
  EXPECT_TRUE(tail.activities.empty());
  EXPECT_FALSE(tail.activityRemainder);
  // Without entries: the summary and story of its own blocks, one day.
  const StreamStretch own = span(2, 10, 20);
  EXPECT_EQ(inside.summary, HistoryStretchSummary::of(own.blocks));
  EXPECT_EQ(inside.subtitle, historyStretchStoryFromBlocks(own.blocks, stableHash(key(2, 10))).subtitle);
  EXPECT_TRUE(inside.observationDays.empty());
  EXPECT_EQ(inside.streamSummary, streamContextSentence(sources.streams[1], 0));
}

TEST(HistoryRowAssemblyTest, RowIdsAndDetailAnchors) {
  HistoryCardRow whole;
  whole.streamID = 7;
  whole.start = 1000;
  HistoryCardRow head = whole;
  head.role = HistoryCardRole::head;
  HistoryCardRow tail = whole;
  tail.role = HistoryCardRole::tail;
  HistoryCardRow negative = whole;
  negative.streamID = -3;
  negative.start = -1000;
  struct Case {
    HistoryCardRow row;
    const char* id;
  };
  for (const Case& c : {Case{whole, "7:1000"}, Case{head, "7:1000:head"}, Case{tail, "7:1000:tail"},
                        Case{negative, "-3:-1000"}})
    EXPECT_EQ(c.row.id(), c.id);

  for (const char* raw : {"whole", "head", "tail"}) EXPECT_EQ(rawValue(*historyCardRoleFromRaw(raw)), raw);
  for (const char* raw : {"Whole", "HEAD", "", "tails"}) EXPECT_FALSE(historyCardRoleFromRaw(raw)) << raw;

  HistoryMeetingRow withCards;
  HistoryCardRow b = whole, c = whole;
  b.streamID = 8;
  c.streamID = 9;
  withCards.embeddedRows = {b, c};
  const std::vector<HistoryActivityThreadRow> rows = {
      {whole}, {withCards}, {HistoryActivityThreadAnnotationRow{}}, {tail}};
  using Anchor = HistoryDayDetailAnchor;
  EXPECT_EQ(historyDetailAnchors(rows),
            (std::vector<Anchor>{Anchor::stretchCard({7, 1000}), Anchor::stretchCard({8, 1000}),
                                 Anchor::stretchCard({9, 1000}), Anchor::stretchTail({7, 1000})}));
  EXPECT_TRUE(historyDetailAnchors({}).empty());
}

}  // namespace
}  // namespace orlune
