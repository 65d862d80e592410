#include "model/day/day_summary_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/day/day_summary_phrases.h"
#include "model/day/stable_hash.h"
#include "model/day/summary_bucket.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

constexpr std::int64_t kTextMinute = 60'000;

SummaryIcon textIcon(const std::string& label) {
  return SummaryIcon{std::nullopt, "Editor", std::nullopt, "com.editor." + label};
}

struct BucketPlan {
  std::string key;
  std::int64_t minutes = 0;
  std::vector<BucketCategory> categories;
  std::vector<std::pair<std::string, std::int64_t>> things;  // label, minutes
};

std::string summaryLabelOfKey(const std::string& key) {
  for (const auto& row : summaryBucketDefinitions()) {
    if (row.key == key) return std::string(row.label);
  }
  return key;
}

std::string textMinutes(std::int64_t minutes) {
  if (minutes < 60) return std::to_string(minutes) + "m";
  return std::to_string(minutes / 60) + "h" + (minutes % 60 ? " " + std::to_string(minutes % 60) + "m" : "");
}

BucketBreakdown textBucket(const BucketPlan& plan) {
  BucketBreakdown b;
  b.key = plan.key;
  b.label = summaryLabelOfKey(plan.key);
  b.ms = plan.minutes * kTextMinute;
  b.duration = textMinutes(plan.minutes);
  b.topCategories = plan.categories;
  for (const auto& [label, minutes] : plan.things)
    b.topThings.push_back({label, textMinutes(minutes), textIcon(label)});
  return b;
}

// A rollup from its buckets and day-level things (label, minutes) and
// categories; the tracked time is the buckets' sum.
DayRollup textRollup(const std::vector<BucketPlan>& buckets,
                     const std::vector<std::pair<std::string, std::int64_t>>& things = {},
                     const std::vector<RollupCategory>& categories = {}) {
  DayRollup r;
  for (const auto& plan : buckets) {
    r.buckets.push_back(textBucket(plan));
    r.trackedMs += plan.minutes * kTextMinute;
  }
  r.tracked = textMinutes(r.trackedMs / kTextMinute);
  r.longestFocus = "25m";
  r.categories = categories;
  for (const auto& [label, minutes] : things) {
    r.things.push_back({label, textMinutes(minutes), minutes * kTextMinute, 1, textIcon(label)});
    r.iconIndex[label] = textIcon(label);
  }
  return r;
}

std::string summaryPlainText(const SummarySegments& segments) {
  std::string out;
  for (const auto& s : segments) out += s.text;
  return out;
}

using ShapeKind = DayNarrativeShape::Kind;

TEST(DayShapeMake, ClassifiesTheDay) {
  struct Case {
    std::string name;
    DayRollup rollup;
    DayNarrativeShape shape;
  };
  const std::vector<BucketCategory> writing{{"Writing", 80}};
  const std::vector<BucketCategory> email{{"Email", 80}};
  const std::vector<BucketCategory> design{{"Design", 80}};
  DayRollup briefEdge = textRollup({{"morning", 25, writing}});
  briefEdge.trackedMs = 1'499'999;
  DayRollup singleEdge = briefEdge;
  singleEdge.trackedMs = 1'500'000;
  const std::vector<Case> cases{
      {"empty", DayRollup{}, {ShapeKind::brief, ""}},
      {"short bucket", briefEdge, {ShapeKind::brief, ""}},
      {"25 minutes", singleEdge, {ShapeKind::single, ""}},
      {"steady",
       textRollup({{"morning", 60, writing}, {"midday", 60, writing}, {"afternoon", 60, writing}}),
       {ShapeKind::steady, "Writing"}},
      {"mixed",
       textRollup({{"morning", 60, writing}, {"midday", 60, email}, {"afternoon", 60, writing}}),
       {ShapeKind::mixed, ""}},
      {"arc",
       textRollup({{"morning", 60, writing}, {"midday", 60, email}, {"afternoon", 60, design}}),
       {ShapeKind::arc, ""}},
      {"one bucket without a leader",
       textRollup({{"morning", 60, writing}, {"midday", 60}}),
       {ShapeKind::arc, ""}},
      {"leaderless repeat",
       textRollup({{"morning", 60, writing}, {"midday", 60}, {"evening", 60, writing}}),
       {ShapeKind::mixed, ""}},
      {"no leaders", textRollup({{"morning", 60}, {"midday", 60}}), {ShapeKind::arc, ""}},
      // Five buckets: only the last three count (Email, Email, Email).
      {"dropped",
       textRollup({{"wee", 60, writing},
                   {"morning", 60, design},
                   {"midday", 60, email},
                   {"afternoon", 60, email},
                   {"evening", 60, email}}),
       {ShapeKind::steady, "Email"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayShape::make(c.rollup, false).shape, c.shape) << c.name;
  }
  const DayShape dropped = DayShape::make(cases.back().rollup, true);
  EXPECT_TRUE(dropped.droppedEarlierBuckets);
  EXPECT_TRUE(dropped.isToday);
  ASSERT_EQ(dropped.buckets.size(), 3u);
  EXPECT_EQ(dropped.buckets.front().key, "midday");
}

TEST(DayShapeMake, AnAnchorNeedsFortyFivePercentAndTwoBuckets) {
  const std::vector<BucketCategory> writing{{"Writing", 80}};
  const std::vector<BucketCategory> email{{"Email", 80}};
  // 200 minutes tracked; Essay has 90 (45 %).
  const auto make = [&](std::int64_t essayMs, bool inBothBuckets) {
    std::vector<BucketPlan> buckets{{"morning", 100, writing, {{"Essay", 50}}},
                                    {"afternoon", 100, email, {{"Other", 50}}}};
    if (inBothBuckets) buckets[1].things.push_back({"Essay", 40});
    DayRollup r = textRollup(buckets, {{"Essay", 90}});
    r.things[0].ms = essayMs;
    return DayShape::make(r, false);
  };
  const DayShape anchored = make(90 * kTextMinute, true);
  EXPECT_EQ(anchored.shape.kind, ShapeKind::anchored);
  ASSERT_TRUE(anchored.anchor);
  EXPECT_EQ(anchored.anchor->label, "Essay");
  EXPECT_EQ(make(90 * kTextMinute - 12'000, true).shape.kind, ShapeKind::arc);  // 44.9 %
  EXPECT_FALSE(make(90 * kTextMinute, false).anchor);
}

TEST(SummarySeed, CoversEveryBucketAndThing) {
  DayRollup r = textRollup({{"wee", 10}, {"morning", 20}, {"midday", 30}, {"afternoon", 40}, {"evening", 50}},
                           {{"Essay", 60}, {"Notes", 30}});
  EXPECT_EQ(summarySeedText(r),
            "9000000|25m|wee:600000,morning:1200000,midday:1800000,afternoon:2400000,"
            "evening:3000000|Essay,Notes");
  EXPECT_EQ(summarySeed(r), stableHash(summarySeedText(r)));
  EXPECT_EQ(summarySeedText(DayRollup{}), "0|||");
  const auto seed = summarySeed(r);
  r.things[1].label = "Notes 2";
  EXPECT_NE(summarySeed(r), seed);
}

// The sentence tables, variant by variant: the seed is varied (through the
// longest-focus text, which only feeds the seed) until every wording of the
// table has been chosen at least once.
TEST(RenderDaySummary, EveryVariantReadsAsWritten) {
  struct Case {
    std::string name;
    DayRollup rollup;
    bool today;
    std::span<const std::string_view> table;
    std::uint64_t salt;
    std::map<std::string_view, std::string> texts;
  };
  const std::vector<BucketCategory> writing{{"Writing", 80}};
  const std::vector<Case> cases{
      {"brief today",
       textRollup({{"morning", 20, writing, {{"Essay", 15}}}}),
       true,
       kSummaryBriefVariants,
       0,
       {{"first", "Only one thing so far today \u2014 Essay (15m), in the morning."},
        {"second", "Just the one thing so far \u2014 Essay (15m), in the morning."}}},
      {"brief past",
       textRollup({{"morning", 20, writing, {{"Essay", 15}}}}),
       false,
       kSummaryBriefVariants,
       0,
       {{"first", "Just the one thing today \u2014 Essay (15m), in the morning."},
        {"second", "A short day, all of it on Essay (15m), in the morning."}}},
      {"single",
       textRollup({{"afternoon", 90, writing, {{"Essay", 60}}}}),
       false,
       kSummarySingleVariants,
       1,
       {{"mostly", "The afternoon went to Writing (80%), mostly Essay (1h)."},
        {"mainly", "The afternoon went to Writing (80%), mainly Essay (1h)."},
        {"largely", "The afternoon went to Writing (80%), largely Essay (1h)."}}},
      {"anchored today",
       textRollup(
           {{"morning", 60, writing, {{"Essay", 40}}}, {"evening", 60, {{"Email", 80}}, {{"Essay", 30}}}},
           {{"Essay", 70}}),
       true,
       kSummaryAnchoredVariants,
       2,
       {{"across", "Most of today so far has gone to Essay (1h 10m), across the morning and the evening."},
        {"spread",
         "Most of today so far has gone to Essay (1h 10m), spread across the morning and the evening."}}},
      {"anchored past",
       textRollup({{"morning", 60, writing, {{"Essay", 40}}}, {"late", 60, {{"Email", 80}}, {{"Essay", 30}}}},
                  {{"Essay", 70}}),
       false,
       kSummaryAnchoredVariants,
       2,
       {{"across", "Most of the day went to Essay (1h 10m), across the morning and late at night."},
        {"spread", "Most of the day went to Essay (1h 10m), spread across the morning and late at night."}}},
      {"arc opening",
       textRollup({{"morning", 60, {{"Writing", 95}}}, {"midday", 60, {{"Email", 95}}}}),
       false,
       kSummaryOpeningVariants,
       5,
       {{"went", "The morning went to Writing. Since then you've been on Email."},
        {"mostly", "The morning was mostly Writing. Since then you've been on Email."}}},
  };
  // "arc opening" is rendered as today so that the second sentence is fixed.
  for (const auto& c : cases) {
    std::set<std::string_view> seen;
    for (int attempt = 0; attempt < 64 && seen.size() < c.texts.size(); ++attempt) {
      DayRollup r = c.rollup;
      r.longestFocus = std::to_string(attempt) + "m";
      const std::string_view chosen = summaryVariant(c.table, summarySeed(r), c.salt);
      seen.insert(chosen);
      const bool today = c.name == "arc opening" ? true : c.today;
      EXPECT_EQ(summaryPlainText(renderDaySummary(r, today)), c.texts.at(chosen))
          << c.name << " / " << chosen;
    }
    EXPECT_EQ(seen.size(), c.texts.size()) << c.name;
  }
}

TEST(RenderDaySummary, LaterArcSentencesRotateThroughTheirWordings) {
  const auto rollup = textRollup({{"morning", 60, {{"Writing", 95}}},
                                  {"midday", 60, {{"Email", 95}}},
                                  {"afternoon", 60, {{"Design", 95}}}});
  const std::map<std::string_view, std::string> openings{{"after", " After that, you moved to "},
                                                         {"from", " From there, you shifted to "},
                                                         {"then", " Then you moved to "},
                                                         {"later", " Later you were on "}};
  std::set<std::string_view> seen;
  for (int attempt = 0; attempt < 64 && seen.size() < 4; ++attempt) {
    DayRollup r = rollup;
    r.longestFocus = std::to_string(attempt) + "m";
    const auto seed = summarySeed(r);
    const auto second = summaryRotatingVariant(kSummaryLaterVariants, seed, 0);
    const auto third = summaryRotatingVariant(kSummaryLaterVariants, seed, 1);
    seen.insert(second);
    const std::string opening = summaryVariant(kSummaryOpeningVariants, seed, 5) == "went"
                                    ? "The morning went to Writing."
                                    : "The morning was mostly Writing.";
    EXPECT_EQ(summaryPlainText(renderDaySummary(r, false)),
              opening + openings.at(second) + "Email." + openings.at(third) + "Design.");
    // Today, only the last sentence changes tense.
    EXPECT_EQ(summaryPlainText(renderDaySummary(r, true)),
              opening + openings.at(second) + "Email. Since then you've been on Design.");
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(RenderDaySummary, IsDeterministicAndLocalizedAsWholeSentences) {
  const auto rollup = textRollup({{"morning", 60, {{"Writing", 60}, {"Email", 30}}, {{"Essay", 40}}},
                                  {"midday", 60, {{"Email", 70}}, {{"Inbox", 50}}},
                                  {"afternoon", 60, {{"Design", 90}}, {{"Mockup", 45}}}},
                                 {{"Essay", 40}, {"Inbox", 50}, {"Mockup", 45}});
  EXPECT_EQ(renderDaySummary(rollup, false), renderDaySummary(rollup, false));

  // A translation of the single-bucket sentence that puts the content first.
  Localizer german;
  german.addTranslation("%@ split between %@.", "%2$@ \u2014 so verging %1$@.");
  german.addTranslation("the evening", "der Abend");
  german.addTranslation(" (%lld%%)", " (%lld %%)");
  const auto single = textRollup({{"evening", 90, {{"Writing", 70}, {"Email", 30}}}});
  const auto segments = renderDaySummary(single, false, german);
  EXPECT_EQ(summaryPlainText(segments), "Writing (70 %) and Email (30 %) \u2014 so verging Der Abend.");
  ASSERT_GE(segments.size(), 2u);
  EXPECT_EQ(segments[0], (SummarySegment{"Writing", SummaryEmphasis::category, "Writing", std::nullopt}));
  EXPECT_EQ(segments[1].emphasis, SummaryEmphasis::accent);
}

// Golden renders: each case is rendered today and past and compared with a
// readable file under golden/day_summary/. ORLUNE_UPDATE_GOLDEN=1 rewrites
// the files (review the diff before committing).
std::string describeRender(const std::string& title, const DayRollup& rollup, bool today) {
  std::ostringstream out;
  const DayShape shape = DayShape::make(rollup, today);
  static const char* const kKindNames[] = {"brief", "single", "anchored", "steady", "arc", "mixed"};
  char seed[32];
  std::snprintf(seed, sizeof seed, "0x%016llx", static_cast<unsigned long long>(summarySeed(rollup)));
  out << "# " << title << "\n";
  out << "day: " << (today ? "today" : "past") << "\n";
  out << "shape: " << kKindNames[static_cast<int>(shape.shape.kind)];
  if (shape.shape.kind == ShapeKind::steady) out << " (" << shape.shape.steadyCategory << ")";
  out << (shape.droppedEarlierBuckets ? ", earlier buckets dropped" : "") << "\n";
  out << "seed text: " << summarySeedText(rollup) << "\n";
  out << "seed: " << seed << "\n";
  const auto segments = renderDaySummary(rollup, today);
  out << "text: " << summaryPlainText(segments) << "\n";
  out << "segments:\n";
  for (const auto& s : segments) {
    out << "  " << summaryEmphasisRawValue(s.emphasis) << " \"" << s.text << "\"";
    if (s.category) out << " category=" << *s.category;
    if (s.icon) out << " icon=" << s.icon->bundleID;
    out << "\n";
  }
  return out.str();
}

struct GoldenCase {
  std::string file;
  std::string title;
  DayRollup rollup;
};

std::vector<GoldenCase> goldenCases() {
  const std::vector<BucketCategory> writing{{"Writing", 80}};
  return {
      {"empty", "No buckets", DayRollup{}},
      {"brief-thing", "One short bucket with a thing",
       textRollup({{"morning", 20, writing, {{"Essay", 15}}}})},
      {"brief-categories", "One short bucket without things",
       textRollup({{"late", 12, {{"Writing", 60}, {"Email", 40}}}})},
      {"single-named-things", "One bucket with a category and things",
       textRollup({{"afternoon", 95, {{"Writing", 92}}, {{"Essay", 60}, {"Notes", 20}}}})},
      {"single-split", "One bucket split between two categories",
       textRollup({{"midday", 120, {{"Writing", 55}, {"Email", 40}}}})},
      {"single-wee-split", "The wee hours split between two categories",
       textRollup({{"wee", 60, {{"Writing", 50}, {"Email", 50}}}})},
      {"single-things-only", "One bucket of things without a named category",
       textRollup({{"evening", 45, {{"Writing", 10}}, {{"Essay", 30}}}})},
      {"single-no-focus", "One bucket without named categories or things",
       textRollup({{"morning", 40, {{"Writing", 8}}}})},
      {"single-late", "One late bucket", textRollup({{"late", 50, {{"Chat", 70}}, {{"Team chat", 35}}}})},
      {"anchored", "One thing across several buckets",
       textRollup({{"morning", 60, writing, {{"Essay", 40}}},
                   {"midday", 60, {{"Email", 80}}, {{"Inbox", 30}}},
                   {"afternoon", 60, {{"Design", 80}}, {{"Essay", 50}}}},
                  {{"Essay", 90}, {"Inbox", 30}})},
      {"steady-pairs", "The same category all day, with things",
       textRollup({{"morning", 60, writing, {{"Essay", 40}}},
                   {"midday", 60, writing},
                   {"afternoon", 60, writing, {{"Report on the quarterly figures for the board", 50}}}},
                  {{"Report on the quarterly figures for the board", 50}, {"Essay", 40}})},
      {"steady-three-pairs", "The same category in three buckets with things",
       textRollup({{"morning", 60, writing, {{"Essay", 40}}},
                   {"midday", 60, writing, {{"Notes", 30}}},
                   {"evening", 60, writing, {{"Essay", 20}}}},
                  {{"Essay", 60}, {"Notes", 30}})},
      {"steady-span", "The same category all day, no things",
       textRollup({{"morning", 60, writing}, {"afternoon", 60, writing}})},
      {"steady-dropped", "Five buckets, the last three on one category",
       textRollup({{"wee", 30, {{"Email", 90}}},
                   {"morning", 60, {{"Design", 90}}},
                   {"midday", 60, writing, {{"Essay", 30}}},
                   {"afternoon", 60, writing},
                   {"evening", 60, writing, {{"Notes", 20}}}},
                  {{"Essay", 30}, {"Notes", 20}})},
      {"arc", "Changing categories, with a continuation",
       textRollup({{"morning", 60, {{"Writing", 55}, {"Email", 40}}, {{"Essay", 30}}},
                   {"midday", 60, {{"Email", 55}, {"Writing", 40}}},
                   {"evening", 60, {{"Design", 95}}, {{"Mockup", 40}, {"Logo", 10}}}},
                  {{"Mockup", 40}, {"Essay", 30}, {"Logo", 10}})},
      {"arc-continued-with-things", "A continuation that names things",
       textRollup({{"wee", 60, {{"Design", 60}, {"Chat", 35}}},
                   {"late", 60, {{"Chat", 50}, {"Design", 45}}, {{"Mockup", 40}}}},
                  {{"Mockup", 40}})},
      {"arc-dropped", "Four buckets, the last three all different",
       textRollup({{"wee", 30, {{"Email", 90}}},
                   {"midday", 60, {{"Writing", 90}}, {{"Essay", 30}}},
                   {"afternoon", 60, {{"Email", 80}, {"Chat", 20}}},
                   {"late", 60, {{"Design", 100}}, {{"Mockup", 40}}}},
                  {{"Mockup", 40}, {"Essay", 30}})},
      {"arc-late-first", "An arc whose first label is said as an adverbial",
       textRollup({{"late", 60, {{"Chat", 90}}}, {"wee", 60, {{"Writing", 80}}}})},
      {"mixed", "Leading categories that repeat",
       textRollup({{"morning", 60, writing, {{"Essay", 40}}},
                   {"midday", 60, {{"Email", 80}}, {{"Inbox", 30}}},
                   {"afternoon", 60, writing, {{"Notes", 20}}}},
                  {{"Essay", 40}, {"Inbox", 30}, {"Notes", 20}, {"Scratch", 5}},
                  {{"Writing", "2h", 67}, {"Email", "1h", 33}})},
      {"mixed-dropped", "Four buckets with repeating leaders",
       textRollup({{"wee", 30, {{"Email", 90}}},
                   {"morning", 60, writing},
                   {"midday", 60, {{"Email", 80}}},
                   {"afternoon", 60, writing}},
                  {}, {{"Writing", "2h", 57}, {"Email", "1h 30m", 43}})},
      {"mixed-no-named", "Repeating leaders, no day category over 12 %",
       textRollup({{"morning", 60, writing}, {"midday", 60}, {"evening", 60, writing}}, {},
                  {{"Writing", "20m", 11}})},
  };
}

TEST(RenderDaySummary, GoldenRendersOfEveryShape) {
  const bool update = std::getenv("ORLUNE_UPDATE_GOLDEN") != nullptr;
  for (const auto& c : goldenCases()) {
    for (const bool today : {true, false}) {
      std::string path = ORLUNE_DAY_SUMMARY_GOLDEN;
      path += '/';
      path += c.file;
      path += today ? "-today.txt" : "-past.txt";
      const std::string rendered = describeRender(c.title, c.rollup, today);
      if (update) {
        std::ofstream(path, std::ios::binary) << rendered;
        continue;
      }
      std::ifstream in(path, std::ios::binary);
      ASSERT_TRUE(in) << "missing golden file " << path;
      std::stringstream expected;
      expected << in.rdbuf();
      EXPECT_EQ(rendered, expected.str()) << path;
    }
  }
}

}  // namespace
}  // namespace orlune
