#include <gtest/gtest.h>

#include "history_day_test_data.h"
#include "ui/history/day/canonical_history_blocks.h"
#include "ui/history/day/history_block_title.h"
#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/history_sentence_markers.h"

namespace orlune {
namespace {

using namespace history_day_test;

TEST(HistoryLogEntry, LinesFollowTheirBlocks) {
  Block site = dayBlock(7, 0, 5, 1, "Firefox", "Reading");
  site.siteDomain = " docs.example ";
  site.sourceAppName = "Firefox";
  site.windowTitle = "Docs";
  Block visited = site;
  visited.id = 8;
  visited.appName = "Slack";  // the page was opened inside another application
  Block blankSite = dayBlock(9, 10, 5, 1, "Firefox");
  blankSite.siteDomain = "   ";
  blankSite.url = "https://example.org";
  Block unbundled = dayBlock(0, 20, 5, std::nullopt, "  Notes App ", "");
  unbundled.bundleID = " ";
  unbundled.entity = "Plan";

  const HistoryLogEntries log(std::vector<Block>{site, visited, blankSite, unbundled});
  ASSERT_EQ(log.size(), 4u);

  const HistoryLogEntry first = log[0];
  EXPECT_EQ(first.identity, HistoryLogEntryIdentity{7});
  EXPECT_FALSE(first.isInProgress);
  EXPECT_EQ(first.title, "Firefox");
  EXPECT_EQ(first.subtitle, std::optional<std::string>("Docs"));
  EXPECT_EQ(first.activity, "Reading");
  EXPECT_EQ(first.contributor, (HistoryContribution{HistoryContribution::Kind::browser, "docs.example",
                                                    "docs.example", 5 * kMinute, site.start}));
  EXPECT_FALSE(first.contributorDisplayName);
  EXPECT_EQ(log[1].contributorDisplayName, std::optional<std::string>("Slack"));

  const HistoryLogEntry blank = log[2];
  EXPECT_EQ(blank.contributor.kind, HistoryContribution::Kind::app);
  EXPECT_EQ(blank.subtitle, std::optional<std::string>("https://example.org"));

  const HistoryLogEntry open = log[3];
  EXPECT_TRUE(open.identity.isSyntheticOpen());
  EXPECT_TRUE(open.isInProgress);
  EXPECT_EQ(open.title, "Plan");
  EXPECT_EQ(open.subtitle, std::optional<std::string>("  Notes App "));
  EXPECT_EQ(open.activity, "Other");  // an empty work type is present
  EXPECT_EQ(open.contributor.key, "notes app");
  EXPECT_EQ(open.contributor.name, "Notes App");

  const HistoryLogEntryPositions positions(log);
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_EQ(positions[0], (HistoryLogEntryPosition{0, HistoryLogEntryIdentity{7}}));
  EXPECT_EQ(positions[3], (HistoryLogEntryPosition{3, HistoryLogEntryIdentity{}}));
}

TEST(HistoryLogEntry, LogsAreEqualByTheirBlocks) {
  const std::vector<Block> blocks = {dayBlock(1, 0, 5), dayBlock(2, 5, 5)};
  const HistoryLogEntries a(blocks);
  const HistoryLogEntries copy = a;
  EXPECT_EQ(a, copy);
  EXPECT_EQ(a, HistoryLogEntries(blocks));
  EXPECT_NE(a, HistoryLogEntries({blocks[0]}));
  EXPECT_EQ(HistoryLogEntries(), HistoryLogEntries(std::vector<Block>{}));
}

TEST(HistoryBlockTitle, EntityThenWindowTitleThenUrl) {
  Block block = dayBlock(1, 0, 1, std::nullopt, "Browser");
  block.url = "https://a.example";
  EXPECT_EQ(blockTitleAndSubtitle(block), (HistoryBlockTitle{"Browser", "https://a.example"}));
  block.windowTitle = "Page";
  EXPECT_EQ(blockTitleAndSubtitle(block), (HistoryBlockTitle{"Browser", "Page"}));
  block.entity = "";
  EXPECT_EQ(blockTitleAndSubtitle(block), (HistoryBlockTitle{"Browser", "Page"}));
  block.entity = "Quarterly plan";
  EXPECT_EQ(blockTitleAndSubtitle(block), (HistoryBlockTitle{"Quarterly plan", "Browser"}));
  Block bare = dayBlock(2, 0, 1, std::nullopt, "Terminal");
  EXPECT_EQ(blockTitleAndSubtitle(bare), (HistoryBlockTitle{"Terminal", std::nullopt}));
}

TEST(CanonicalHistoryBlocks, KeepsOneBlockPerIdInTimeOrder) {
  const std::vector<Block> sorted = {dayBlock(1, 0, 5), dayBlock(2, 5, 5), dayBlock(0, 10, 1)};
  EXPECT_EQ(canonicalHistoryBlocks(sorted), sorted);

  // Id 1 twice (the earlier start stays wherever it stands), id 0 twice (the
  // later stays), out of order.
  const Block lateCopy = dayBlock(1, 30, 5);
  const Block early = dayBlock(1, 0, 5);
  const Block openOld = dayBlock(0, 40, 1);
  const Block openNew = dayBlock(0, 40, 2);
  const Block other = dayBlock(3, 20, 5);
  EXPECT_EQ(canonicalHistoryBlocks({lateCopy, openNew, other, early, openOld}),
            (std::vector<Block>{early, other, openNew}));

  // Equal ones: the first met stays.
  Block twin = dayBlock(4, 0, 5);
  twin.appName = "Twin";
  const Block original = dayBlock(4, 0, 5);
  EXPECT_EQ(canonicalHistoryBlocks({original, twin}), (std::vector<Block>{original}));
  // Same start, later end is not earlier.
  EXPECT_EQ(canonicalHistoryBlocks({dayBlock(9, 3, 4), dayBlock(9, 3, 2)}),
            (std::vector<Block>{dayBlock(9, 3, 2)}));
}

TEST(SummaryLeadText, TakesTheWordsBeforeTheFirstAccent) {
  EXPECT_FALSE(summaryLeadText({}));
  const SummarySegment accent{"Orlune", SummaryEmphasis::accent, {}, {}};
  const SummarySegment category{"Coding", SummaryEmphasis::category, std::string("Coding"), {}};
  EXPECT_EQ(
      summaryLeadText({SummarySegment::plain("Worked on "), category, SummarySegment::plain(" all day")}),
      std::optional<std::string>("Worked on Coding all day"));
  EXPECT_EQ(summaryLeadText({SummarySegment::plain("Mostly "), accent, SummarySegment::plain(" later")}),
            std::optional<std::string>("Mostly "));
  EXPECT_EQ(summaryLeadText({accent, SummarySegment::plain(" and more")}), std::optional<std::string>(""));
}

TEST(HistorySentencePlaceholder, MarkersNumberTheValuesInOrder) {
  std::vector<SummarySegments> values;
  EXPECT_EQ(historySentencePlaceholder(values, SummarySegments{SummarySegment::plain("a")}),
            "\xEE\x80\x80"
            "0\xEE\x80\x81");
  EXPECT_EQ(historySentencePlaceholder(values, SummarySegments{}),
            "\xEE\x80\x80"
            "1\xEE\x80\x81");
  EXPECT_EQ(values.size(), 2u);
}

TEST(HistoryDayPresentation, LookupsMatchStreamAndStartExactly) {
  HistoryDayPresentation presentation;
  HistoryStretchDetail detail;
  detail.identity = {4, 1000};
  presentation.stretchDetails = {detail};
  HistoryStreamInsight insight;
  insight.identity = {4, 1000};
  presentation.streamInsights = {insight};
  EXPECT_NE(presentation.stretchDetail({4, 1000}), nullptr);
  EXPECT_EQ(presentation.stretchDetail({4, 1001}), nullptr);
  EXPECT_EQ(presentation.stretchDetail({5, 1000}), nullptr);
  EXPECT_NE(presentation.streamInsight({4, 1000}), nullptr);
  EXPECT_EQ(presentation.streamInsight({4, 999}), nullptr);
}

}  // namespace
}  // namespace orlune
