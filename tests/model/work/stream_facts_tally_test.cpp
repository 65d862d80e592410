#include "model/work/stream_facts_tally.h"

#include <gtest/gtest.h>

#include "model/day/history_block_aggregation.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

// The tally must count as the aggregation does, whatever the texts: each
// case is a list of blocks, given in order to both, and split over two
// streams that share one set of numbered texts.
struct TallyCase {
  const char* name;
  std::vector<BlockSpec> blocks;
};

std::vector<TallyCase> tallyCases() {
  return {
      {"sites trimmed, empty and blank",
       {{.start = 0, .end = 10, .site = "github.com"},
        {.start = 10, .end = 20, .site = " github.com\n"},
        {.start = 20, .end = 30, .site = ""},
        {.start = 30, .end = 40, .site = "   "},
        {.start = 40, .end = 50, .site = "GitHub.com"}}},
      {"applications by bundle, by name without one, and by agent",
       {{.start = 0, .end = 10, .app = "Editor", .bundle = "org.example.editor"},
        {.start = 10, .end = 20, .app = "Editor", .bundle = " org.example.editor "},
        {.start = 20, .end = 30, .app = " Notes ", .bundle = ""},
        {.start = 30, .end = 40, .app = "NOTES", .bundle = "  "},
        {.start = 40,
         .end = 50,
         .app = "Terminal",
         .bundle = "org.example.term",
         .agent = TerminalAgent::codex},
        {.start = 50, .end = 60, .app = "Terminal", .bundle = "agent:codex"},
        {.start = 60, .end = 70, .bundle = "org.example.term", .agent = TerminalAgent::claudeCode},
        {.start = 70,
         .end = 80,
         .bundle = "org.example.term",
         .site = " ",
         .agent = TerminalAgent::claudeCode}}},
      {"one blank bundle identifier or site under several names",
       {{.start = 0, .end = 10, .app = "Notes", .bundle = "  "},
        {.start = 10, .end = 20, .app = "Mail", .bundle = "  "},
        {.start = 20, .end = 30, .app = "Notes", .bundle = "  "},
        {.start = 30, .end = 40, .app = "Mail", .bundle = "org.example.mail", .site = " "},
        {.start = 40, .end = 50, .app = "Maps", .bundle = "org.example.maps", .site = " "},
        {.start = 50, .end = 60, .app = "Maps", .bundle = "org.example.maps", .site = "maps.example"}}},
      {"activities by canonical name, raw names alternating",
       {{.start = 50, .end = 60, .workType = "coding"},
        {.start = 0, .end = 10, .workType = "Coding"},
        {.start = 10, .end = 30, .activity = "browsing", .workType = std::nullopt},
        {.start = 30, .end = 40, .workType = ""},
        {.start = 40, .end = 45, .workType = "coding"},
        {.start = 45, .end = 50, .activity = "browsing", .workType = std::nullopt}}},
      {"equal times tie on the earliest start",
       {{.start = 100, .end = 110, .workType = "Writing"},
        {.start = 0, .end = 10, .workType = "Reading"},
        {.start = 20, .end = 30, .workType = "Coding"}}},
  };
}

TEST(StreamFactsTally, CountsAsTheAggregationDoes) {
  for (const TallyCase& tallyCase : tallyCases()) {
    SCOPED_TRACE(tallyCase.name);
    StreamFactsTexts texts;
    StreamFactsTally tallies[2];
    HistoryBlockAggregation aggregations[2] = {HistoryBlockAggregation(false),
                                               HistoryBlockAggregation(false)};
    // The first stream's blocks also as one item's, through its memo.
    StreamFactsTexts::ItemMemo memo;
    StreamFactsTally throughMemo;
    for (std::size_t i = 0; i < tallyCase.blocks.size(); ++i) {
      const Block b = block(tallyCase.blocks[i]);
      // Every block goes to the first stream, every other one to the second.
      for (std::size_t stream = 0; stream < 2; ++stream) {
        if (stream == 1 && i % 2 == 1) continue;
        tallies[stream].add(b, texts);
        aggregations[stream].add(b);
      }
      const std::uint32_t activity = texts.activityOf(b, memo);
      throughMemo.add(b, activity, texts.contributorOf(b, memo));
    }
    EXPECT_EQ(throughMemo.siteCount(), static_cast<int>(aggregations[0].browsers().size()));
    EXPECT_EQ(throughMemo.appCount(), static_cast<int>(aggregations[0].apps().size()));
    EXPECT_EQ(throughMemo.activityShares(texts), aggregations[0].activityShares());
    for (std::size_t stream = 0; stream < 2; ++stream) {
      EXPECT_EQ(tallies[stream].totalMs(), aggregations[stream].totalMs());
      EXPECT_EQ(tallies[stream].siteCount(), static_cast<int>(aggregations[stream].browsers().size()));
      EXPECT_EQ(tallies[stream].appCount(), static_cast<int>(aggregations[stream].apps().size()));
      EXPECT_EQ(tallies[stream].activityShares(texts), aggregations[stream].activityShares());
    }
  }
}

TEST(StreamFactsTally, CountsManyDistinctContributors) {
  StreamFactsTexts texts;
  StreamFactsTally tally;
  HistoryBlockAggregation aggregation(false);
  for (int i = 0; i < 100; ++i) {
    // Sites and applications past the linear scan, each met twice.
    const Block b =
        block({.start = i,
               .end = i + 1,
               .bundle = "org.example.app" + std::to_string(i % 40),
               .site = i % 2 == 0 ? std::optional<std::string>("site" + std::to_string(i % 70) + ".org")
                                  : std::nullopt});
    tally.add(b, texts);
    aggregation.add(b);
  }
  EXPECT_EQ(tally.siteCount(), static_cast<int>(aggregation.browsers().size()));
  EXPECT_EQ(tally.appCount(), static_cast<int>(aggregation.apps().size()));
  EXPECT_GT(tally.siteCount(), 32);
}

}  // namespace
}  // namespace orlune
