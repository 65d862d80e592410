#include "profile/claims/you_profile_focus_claims.h"

#include <gtest/gtest.h>

#include <cmath>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {
namespace FC = YouProfileFocusClaims;

ClaimDay focusDay(const std::string& day, std::vector<std::int64_t> stretches,
                  std::map<std::string, std::int64_t> focusByKind = {}) {
  auto chapter = activeChapter();
  chapter.longStretchesMs = std::move(stretches);
  for (const auto& [kind, ms] : focusByKind) chapter.kinds[kind] = {ms, 5 * kClaimsHour};
  return claimDay(scheduledFact(day), chapter);
}

ClaimDays focusDays(const std::string& first, int count, std::int64_t dailyMs,
                    std::map<std::string, std::int64_t> focusByKind = {}) {
  return claimDays(weekdaysFrom(first, count),
                   [&](const std::string& day, int) { return focusDay(day, {dailyMs}, focusByKind); });
}

TEST(YouProfileFocusClaimsTest, DailyFocusCountsDaysWithoutStretchesAndTruncates) {
  const ClaimDays five = {focusDay("2024-01-01", {kClaimsHour, kClaimsHour}),
                          focusDay("2024-01-02", {kClaimsHour}), focusDay("2024-01-03", {}),
                          focusDay("2024-01-04", {}), focusDay("2024-01-05", {30 * kClaimsMinute})};
  EXPECT_EQ(FC::dailyFocusMs(five), 2'520'000);
  const ClaimDays three = {focusDay("2024-01-01", {1'000'001}), focusDay("2024-01-02", {}),
                           focusDay("2024-01-03", {})};
  EXPECT_EQ(FC::dailyFocusMs(three), 333'333);
  EXPECT_EQ(FC::dailyFocusMs({}), std::nullopt);
}

TEST(YouProfileFocusClaimsTest, LeadingKindNeedsAnHourAndBreaksTiesByRawValue) {
  struct KindCase {
    std::map<std::string, std::int64_t> focus;
    std::optional<FC::LeadingKind> leading;
  };
  const std::vector<KindCase> cases = {
      {{{"Coding", 59 * kClaimsMinute}}, std::nullopt},
      // Meeting time counts towards the hour and the share but never leads.
      {{{"Coding", 30 * kClaimsMinute}, {"Meeting", 90 * kClaimsMinute}},
       FC::LeadingKind{WorkType::coding, 0.25}},
      {{{"Meeting", 2 * kClaimsHour}, {"Unclassified", kClaimsHour}}, std::nullopt},
      {{{"Writing", kClaimsHour}, {"Coding", kClaimsHour}}, FC::LeadingKind{WorkType::coding, 0.5}},
      {{{"Coding", kClaimsHour}, {"Chatting", kClaimsHour}}, FC::LeadingKind{WorkType::chatting, 0.5}},
      // A key naming no work type counts in the whole only.
      {{{"Juggling", 3 * kClaimsHour}, {"Reading", kClaimsHour}}, FC::LeadingKind{WorkType::reading, 0.25}},
      {{{"coding", 2 * kClaimsHour}}, std::nullopt},  // raw values are exact
  };
  for (const auto& item : cases) {
    const ClaimDays days = {focusDay("2024-01-01", {}, item.focus)};
    EXPECT_EQ(FC::leadingKind(days), item.leading) << item.focus.begin()->first;
  }
}

TEST(YouProfileFocusClaimsTest, TimeInFocusHalvesMustBeSimilarAndReachFifteenMinutes) {
  struct FocusCase {
    std::int64_t olderMs;
    std::int64_t newerMs;
    std::int64_t recentMs;
    int recentDays;
    std::optional<YouProfileClaimTier> tier;
    std::int64_t dailyMs;
  };
  const std::int64_t justUnder = 15 * kClaimsMinute - 1'000;  // 14 min 59 s
  const std::vector<FocusCase> cases = {
      {2 * kClaimsHour, 2 * kClaimsHour + 20 * kClaimsMinute, kClaimsHour, 3, YouProfileClaimTier::recurring,
       0},  // the mean of all ten days
      {kClaimsHour, kClaimsHour + 20 * kClaimsMinute, 30 * kClaimsMinute, 3, YouProfileClaimTier::recent,
       30 * kClaimsMinute},
      {justUnder, justUnder, justUnder, 3, std::nullopt, 0},
      {justUnder, justUnder, 15 * kClaimsMinute, 3, YouProfileClaimTier::recent, 15 * kClaimsMinute},
      {0, 0, 15 * kClaimsMinute, 2, std::nullopt, 0},  // two recent days are too few
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = focusDays(kClaimsOlderStart, 5, item.olderMs);
    fixture.newer = focusDays(kClaimsNewerStart, 5, item.newerMs);
    fixture.recent = focusDays(kClaimsRecentStart, item.recentDays, item.recentMs);
    const auto observation = FC::timeInFocus(fixture.context());
    ASSERT_EQ(observation.has_value(), item.tier.has_value()) << item.olderMs << " " << item.newerMs;
    if (!observation) continue;
    EXPECT_EQ(observation->tier, *item.tier);
    EXPECT_EQ(observation->id, "focus.timeInFocus");
    EXPECT_EQ(observation->relevance, 60);
    const auto expected =
        *item.tier == YouProfileClaimTier::recurring ? (item.olderMs + item.newerMs) / 2 : item.dailyMs;
    EXPECT_EQ(observation->finding, (YouProfileObservationFinding{YouProfileTimeInFocus{expected}}));
    EXPECT_EQ(observation->evidence.comparison,
              *item.tier == YouProfileClaimTier::recurring
                  ? "Time a day in long stretches of focus, older half against newer half"
                  : "Time a day in long stretches of focus over the last two weeks");
  }
}

TEST(YouProfileFocusClaimsTest, TimeInFocusVariantComparesTheLastTwoWeeks) {
  ContextFixture fixture;
  fixture.older = focusDays(kClaimsOlderStart, 5, 2 * kClaimsHour);
  fixture.newer = focusDays(kClaimsNewerStart, 5, 2 * kClaimsHour);
  struct VariantCase {
    int days;
    std::int64_t ms;
    YouProfileWindowAgreement agreement;
  };
  for (const auto& item : std::vector<VariantCase>{
           {5, 2 * kClaimsHour + 24 * kClaimsMinute, YouProfileWindowAgreement::held},
           {5, 2 * kClaimsHour + 31 * kClaimsMinute, YouProfileWindowAgreement::differed},
           {4, 2 * kClaimsHour, YouProfileWindowAgreement::insufficient}}) {
    fixture.recent = focusDays(kClaimsRecentStart, item.days, item.ms);
    const auto observation = FC::timeInFocus(fixture.context());
    ASSERT_TRUE(observation);
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement, item.agreement) << item.ms;
    if (item.agreement != YouProfileWindowAgreement::insufficient) {
      EXPECT_EQ(observation->variant->measurement,
                (YouProfileWindowMeasurement{YouProfileWindowMeasurement::TimeInFocus{item.ms}}));
    }
  }
}

TEST(YouProfileFocusClaimsTest, FocusKindSharesAgreeWithinATenth) {
  // Each day: 2 h of the kind and the rest of the stretch time unclassified.
  const auto kindDays = [](const char* first, int count, const char* kind, double share) {
    const std::int64_t kindMs = std::llround(share * 10'000'000);
    return focusDays(first, count, 0, {{kind, kindMs}, {"Unclassified", 10'000'000 - kindMs}});
  };
  struct KindCase {
    double olderShare;
    double newerShare;
    const char* recentKind;
    std::optional<YouProfileClaimTier> tier;
    std::string id;
  };
  const std::vector<KindCase> cases = {
      {0.40, 0.48, "Coding", YouProfileClaimTier::recurring, "focus.kind.Coding"},
      {0.40, 0.52, "Writing", YouProfileClaimTier::recent, "focus.kind.Writing"},  // the window's own kind
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = kindDays(kClaimsOlderStart, 5, "Coding", item.olderShare);
    fixture.newer = kindDays(kClaimsNewerStart, 5, "Coding", item.newerShare);
    fixture.recent = kindDays(kClaimsRecentStart, 3, item.recentKind, 0.5);
    const auto observation = FC::focusKind(fixture.context());
    ASSERT_TRUE(observation);
    EXPECT_EQ(observation->tier, *item.tier);
    EXPECT_EQ(observation->id, item.id);
    EXPECT_EQ(observation->relevance, 55);
    if (*item.tier == YouProfileClaimTier::recurring) {
      EXPECT_EQ(observation->finding,
                (YouProfileObservationFinding{YouProfileFocusKind{WorkType::coding, 0.44}}));
      EXPECT_EQ(observation->evidence.comparison,
                "The kind of work done in long stretches of focus, older half against newer half");
    } else {
      EXPECT_EQ(observation->finding,
                (YouProfileObservationFinding{YouProfileFocusKind{WorkType::writing, 0.5}}));
      EXPECT_EQ(observation->evidence.comparison,
                "The kind of work done in long stretches of focus over the last two weeks");
    }
  }
}

TEST(YouProfileFocusClaimsTest, FocusKindVariantCases) {
  const auto kindDays = [](const char* first, int count, std::map<std::string, std::int64_t> focus) {
    return focusDays(first, count, 0, std::move(focus));
  };
  ContextFixture fixture;
  fixture.older = kindDays(kClaimsOlderStart, 5, {{"Coding", kClaimsHour}, {"Writing", kClaimsHour}});
  fixture.newer = kindDays(kClaimsNewerStart, 5, {{"Coding", kClaimsHour}, {"Writing", kClaimsHour}});
  using M = YouProfileWindowMeasurement;
  struct VariantCase {
    ClaimDays recent;
    YouProfileWindowAgreement agreement;
    std::optional<M> measurement;
  };
  const std::vector<VariantCase> cases = {
      // Under an hour of stretch time in five days: the claim's own kind, part 0.
      {kindDays(kClaimsRecentStart, 5, {{"Coding", 10 * kClaimsMinute}}), YouProfileWindowAgreement::differed,
       M{M::FocusKind{WorkType::coding, 0}}},
      {kindDays(kClaimsRecentStart, 5, {{"Coding", kClaimsHour}, {"Reading", kClaimsHour}}),
       YouProfileWindowAgreement::held, M{M::FocusKind{WorkType::coding, 0.5}}},
      {kindDays(kClaimsRecentStart, 5, {{"Coding", kClaimsHour}, {"Reading", 2 * kClaimsHour}}),
       YouProfileWindowAgreement::differed, M{M::FocusKind{WorkType::reading, 2.0 / 3}}},
      {kindDays(kClaimsRecentStart, 5, {{"Coding", 3 * kClaimsHour}, {"Reading", kClaimsHour}}),
       YouProfileWindowAgreement::differed, M{M::FocusKind{WorkType::coding, 0.75}}},
      {kindDays(kClaimsRecentStart, 4, {{"Coding", kClaimsHour}}), YouProfileWindowAgreement::insufficient,
       std::nullopt},
  };
  for (const auto& item : cases) {
    fixture.recent = item.recent;
    const auto observation = FC::focusKind(fixture.context());
    ASSERT_TRUE(observation);
    EXPECT_EQ(observation->id, "focus.kind.Coding");  // Coding and Writing tie: Coding
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement, item.agreement);
    EXPECT_EQ(observation->variant->measurement, item.measurement);
  }

  // Both claims: time in focus first.
  fixture.older = kindDays(kClaimsOlderStart, 5, {{"Coding", kClaimsHour}});
  for (auto* list : {&fixture.older, &fixture.newer}) {
    for (auto& day : *list) day.chapter.longStretchesMs = {kClaimsHour};
  }
  const auto both = FC::observations(fixture.context());
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].id, "focus.timeInFocus");
  EXPECT_EQ(both[1].id, "focus.kind.Coding");
}

}  // namespace
}  // namespace orlune::claims_fixture
