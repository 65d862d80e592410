#include "model/day/day_summary_phrases.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

BucketBreakdown phraseBucket(std::string label, std::vector<BucketCategory> categories,
                             std::vector<BucketThing> things = {}) {
  BucketBreakdown b;
  b.key = "k";
  b.label = std::move(label);
  b.ms = 3'600'000;
  b.duration = "1h";
  b.topCategories = std::move(categories);
  b.topThings = std::move(things);
  return b;
}

BucketThing phraseThing(std::string label, std::string duration = "20m") {
  return {std::move(label), std::move(duration),
          SummaryIcon{std::nullopt, "Editor", std::nullopt, "com.editor"}};
}

// Segments written compactly: plain text as is, accent as {…}, category as <…>.
std::string phraseMarkup(const SummarySegments& segments) {
  std::string out;
  for (const auto& s : segments) {
    switch (s.emphasis) {
      case SummaryEmphasis::none:
        out += s.text;
        break;
      case SummaryEmphasis::accent:
        out += "{" + s.text + "}";
        break;
      case SummaryEmphasis::category:
        out += "<" + s.text + ">";
        break;
    }
  }
  return out;
}

TEST(SummaryTimeOfDay, NounsAndAdverbialsOfTheSixLabelsAndOthers) {
  struct Case {
    std::string label, noun, adverbial;
  };
  const std::vector<Case> cases{
      {"the wee hours", "the wee hours", "in the wee hours"},
      {"the morning", "the morning", "in the morning"},
      {"midday", "midday", "at midday"},
      {"the afternoon", "the afternoon", "in the afternoon"},
      {"the evening", "the evening", "in the evening"},
      {"late at night", "late at night", "late at night"},
      {"the small hours", "the small hours", "in the small hours"},
      {"Night", "Night", "Night"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summaryTimeOfDayNoun(c.label), c.noun) << c.label;
    EXPECT_EQ(summaryTimeOfDayAdverbial(c.label), c.adverbial) << c.label;
  }
  // "late at night" is two entries under two keys.
  Localizer german;
  german.addTranslation("summary.time.lateNight.noun", "die späte Nacht");
  german.addTranslation("summary.time.lateNight.adverbial", "spät in der Nacht");
  german.addTranslation("the morning", "der Morgen");
  EXPECT_EQ(summaryTimeOfDayNoun("late at night", german), "die späte Nacht");
  EXPECT_EQ(summaryTimeOfDayAdverbial("late at night", german), "spät in der Nacht");
  EXPECT_EQ(summaryTimeOfDayNoun("the morning", german), "der Morgen");
  EXPECT_EQ(summaryTimeOfDayAdverbial("the morning", german), "in the morning");
}

TEST(SummaryCapitalized, UpperCasesTheFirstCharacterOnly) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},           {"the morning", "The morning"}, {"in the evening", "In the evening"},
      {"ärger", "Ärger"}, {"istanbul", "Istanbul"},       {"e\xCC\x81t\xC3\xA9", "E\xCC\x81t\xC3\xA9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(summaryCapitalized(in), out) << in;
}

TEST(SummaryVariants, SaltedAndRotatingChoices) {
  EXPECT_EQ(summaryVariant(kSummaryBriefVariants, 0, 0), "first");
  EXPECT_EQ(summaryVariant(kSummaryBriefVariants, 1, 0), "second");
  // 0x9E3779B97F4A7C15 is odd: salt 1 flips the parity of the seed.
  EXPECT_EQ(summaryVariant(kSummaryBriefVariants, 0, 1), "second");
  // 5 × 0x9E3779B97F4A7C15 wraps around 2^64.
  const std::uint64_t wrapped = 7 + 5 * 0x9E3779B97F4A7C15ULL;
  EXPECT_EQ(summaryVariant(kSummarySingleVariants, 7, 5), kSummarySingleVariants[wrapped % 3]);
  EXPECT_EQ(summaryVariant(kSummaryOpeningVariants, ~0ULL, 5),
            kSummaryOpeningVariants[(~0ULL + wrapped - 7) % 2]);
  EXPECT_EQ(summaryRotatingVariant(kSummaryLaterVariants, 5, 0), "from");
  EXPECT_EQ(summaryRotatingVariant(kSummaryLaterVariants, 5, 1), "then");
  EXPECT_EQ(summaryRotatingVariant(kSummaryLaterVariants, 5, 3), "after");
  EXPECT_EQ(summaryRotatingVariant(kSummaryDetailVariants, ~0ULL, 1), "mostly");  // 2^64−1 mod 3 = 0
  EXPECT_EQ(summaryVariant({}, 3, 1), "");
  EXPECT_EQ(summaryRotatingVariant({}, 3, 1), "");
}

TEST(SummaryCategories, NamingRuleAndTheNinetyPercentRule) {
  struct Case {
    std::vector<BucketCategory> categories;
    std::string shown;
  };
  const std::vector<Case> cases{
      {{{"Writing", 60}, {"Email", 20}}, "<Writing>{ (60%)}"},  // 20 < 25 and 60 > 2 × 20
      {{{"Writing", 60}, {"Email", 30}}, "<Writing>{ (60%)} and <Email>{ (30%)}"},
      {{{"Writing", 40}, {"Email", 20}},
       "<Writing>{ (40%)} and <Email>{ (20%)}"},  // 40 is not more than twice 20
      {{{"Writing", 50}, {"Email", 25}}, "<Writing>{ (50%)} and <Email>{ (25%)}"},
      {{{"Writing", 95}}, "<Writing>"},
      {{{"Writing", 90}}, "<Writing>"},
      {{{"Writing", 89}}, "<Writing>{ (89%)}"},
      {{{"Writing", 92}, {"Email", 5}}, "<Writing>"},
      {{{"Writing", 11}, {"Email", 10}}, "other work"},
      {{{"Writing", 12}, {"Email", 11}}, "<Writing>{ (12%)}"},
      {{}, "other work"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(phraseMarkup(summaryActivitySegments(phraseBucket("the morning", c.categories))), c.shown)
        << c.shown;
  }
  const auto named = summaryActivitySegments(phraseBucket("midday", {{"Writing", 70}}));
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0], (SummarySegment{"Writing", SummaryEmphasis::category, "Writing", std::nullopt}));
}

TEST(SummaryThings, LabelsOfFortyOneCharactersOrMoreAreCut) {
  const SummaryIcon icon{"/usr/bin/ed", "Ed", std::nullopt, "ed"};
  const std::string forty(40, 'a');
  struct Case {
    std::string label, text;
  };
  const std::vector<Case> cases{
      {forty, forty + " (5m)"},
      {forty + "b", std::string(39, 'a') + "\u2026 (5m)"},
      {std::string(38, 'a') + " \tzzz", std::string(38, 'a') + "\u2026 (5m)"},  // the cut end is trimmed
      {"  " + std::string(45, 'c'), std::string(37, 'c') + "\u2026 (5m)"},
      // 41 characters of two code points each are cut by character.
      {[] {
         std::string s;
         for (int i = 0; i < 41; ++i) s += "e\xCC\x81";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 39; ++i) s += "e\xCC\x81";
         return s + "\u2026 (5m)";
       }()},
  };
  for (const auto& c : cases) {
    const auto segment = summaryThingSegment(c.label, "5m", icon);
    EXPECT_EQ(segment, (SummarySegment{c.text, SummaryEmphasis::accent, std::nullopt, icon})) << c.label;
  }
}

TEST(SummaryLists, JoinedListsOfThingsAndSpans) {
  const std::vector<BucketThing> things{phraseThing("Essay"), phraseThing("Notes", "5m"),
                                        phraseThing("Ignored")};
  EXPECT_EQ(phraseMarkup(summaryBucketThingSegments(things)), "{Essay (20m)} and {Notes (5m)}");
  EXPECT_EQ(phraseMarkup(summaryBucketThingSegments({things[0]})), "{Essay (20m)}");
  EXPECT_TRUE(summaryBucketThingSegments({}).empty());

  std::vector<RollupThing> rollupThings;
  for (const char* label : {"A", "B", "C", "D"}) rollupThings.push_back({label, "1m", 60'000, 1, {}});
  EXPECT_EQ(phraseMarkup(summaryRollupThingSegments(rollupThings, 3)), "{A (1m)}, {B (1m)} and {C (1m)}");
  EXPECT_EQ(phraseMarkup(summaryRollupThingSegments(rollupThings, 2)), "{A (1m)} and {B (1m)}");

  const auto list = [](const char* s) { return SummarySegments{SummarySegment::plain(s)}; };
  EXPECT_EQ(phraseMarkup(summaryJoinedList({list("a"), list("b"), list("c"), list("d")})), "a, b and c");
  EXPECT_TRUE(summaryJoinedList({}).empty());

  const auto bucket = [](const char* label) { return phraseBucket(label, {}); };
  struct SpanCase {
    std::vector<BucketBreakdown> buckets;
    std::string span, dayTime;
  };
  const std::vector<SpanCase> spans{
      {{}, "the day", "over the day"},
      {{bucket("midday")}, "midday", "at midday"},
      {{bucket("the morning"), bucket("late at night")},
       "the morning and late at night",
       "between the morning and late at night"},
      {{bucket("the wee hours"), bucket("midday"), bucket("the evening")},
       "the wee hours through the evening",
       "from the wee hours through the evening"},
  };
  for (const auto& c : spans) {
    EXPECT_EQ(summaryBucketSpan(c.buckets), c.span);
    EXPECT_EQ(summaryDayTimeSpan(c.buckets), c.dayTime);
  }

  const std::vector<BucketBreakdown> withThings{
      phraseBucket("the morning", {}, {phraseThing("Essay")}),
      phraseBucket("midday", {}, {phraseThing("Notes")}),
      phraseBucket("the evening", {}, {phraseThing("Notes"), phraseThing("Essay")})};
  const auto containing = summaryBucketsContaining("Essay", withThings);
  ASSERT_EQ(containing.size(), 2u);
  EXPECT_EQ(containing[1].label, "the evening");
  EXPECT_TRUE(summaryBucketsContaining("essay", withThings).empty());
}

TEST(SummaryDetails, ContinuationsSteadyDetailsAndRotatingBucketDetails) {
  EXPECT_EQ(summaryContinuation("the afternoon"), "into the afternoon");
  EXPECT_EQ(summaryContinuation("midday"), "into midday");
  EXPECT_EQ(summaryContinuation("late at night"), "through late at night");
  EXPECT_EQ(phraseMarkup(summarySteadyDetail(phraseThing("Essay"), "the evening")),
            "{Essay (20m)} in the evening");

  const auto withThings =
      phraseBucket("the morning", {{"Writing", 70}, {"Email", 30}}, {phraseThing("Essay")});
  // seed 0: index 0 "dash", 1 "mostly", 2 "mainly", 3 "dash" again.
  const std::vector<std::string> expected{
      "<Writing>{ (70%)} and <Email>{ (30%)} \u2014 {Essay (20m)}",
      "<Writing>{ (70%)} and <Email>{ (30%)}, mostly {Essay (20m)}",
      "<Writing>{ (70%)} and <Email>{ (30%)}, mainly {Essay (20m)}",
      "<Writing>{ (70%)} and <Email>{ (30%)} \u2014 {Essay (20m)}",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(phraseMarkup(summaryBucketDetail(withThings, 0, i)), expected[i]) << i;
  }
  const auto noThings = phraseBucket("the morning", {{"Writing", 70}});
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(phraseMarkup(summaryBucketDetail(noThings, 0, i)), "<Writing>{ (70%)}");

  SummarySegments segments;
  appendPlainSegment("", segments);
  EXPECT_TRUE(segments.empty());
  appendPlainSegment("x", segments);
  EXPECT_EQ(segments, (SummarySegments{SummarySegment::plain("x")}));
}

TEST(SummaryPhrasesLocalized, TranslationsMoveValuesThatKeepTheirEmphasis) {
  Localizer french;
  french.addTranslation("summary.list.two", "%2$@ et %1$@");
  french.addTranslation("%@ (%@)", "%@ [%@]");
  french.addTranslation(" (%lld%%)", " (%lld %%)");
  french.addTranslation("%@ \u2014 %@", "%2$@ : %1$@");
  const auto bucket = phraseBucket("the morning", {{"Writing", 70}, {"Email", 30}},
                                   {phraseThing("Essai"), phraseThing("Notes")});
  const auto detail = summaryBucketDetail(bucket, 0, 0, french);
  EXPECT_EQ(phraseMarkup(detail), "{Notes [20m]} et {Essai [20m]} : <Email>{ (30 %)} et <Writing>{ (70 %)}");
  EXPECT_EQ(detail.front().icon, bucket.topThings[1].icon);
  EXPECT_EQ(detail.back().emphasis, SummaryEmphasis::accent);

  // A label that looks like a marker or a format is data: shown as it is.
  const std::string markerLike =
      "\xEE\x80\x80"
      "0\xEE\x80\x81 %@ %lld";
  const auto thing = phraseBucket("midday", {}, {phraseThing(markerLike)});
  EXPECT_EQ(phraseMarkup(summaryBucketDetail(thing, 0, 0, french)),
            "{" + markerLike + " [20m]} : other work");
}

}  // namespace
}  // namespace orlune
