#include "profile/claims/you_profile_claim_templates.h"

#include <gtest/gtest.h>

#include "profile/claims/you_profile_claim_history.h"

namespace orlune {
namespace {

namespace Tpl = you_profile_claim_template;

Tpl::Made templateOfFinding(YouProfileObservationFinding::Payload payload) {
  return Tpl::make(YouProfileObservationFinding{std::move(payload)});
}

TEST(YouProfileClaimTemplateTest, FindingsKeepTheirFamilyAndNamedFacts) {
  using Values = std::map<std::string, std::string>;
  const auto deviation = templateOfFinding(
      YouProfileScheduleDeviation{ISOWeekday::sunday, YouProfileScheduleDirection::after, 4, 3});
  EXPECT_EQ(deviation.family, "scheduleDeviation");
  EXPECT_EQ(deviation.claimTemplate,
            (YouProfileClaimTemplate{"scheduleDeviation.after", Values{{"weekday", "7"}}}));

  YouProfileWeeklyChange change;
  change.metric = YouProfileChangeMetric::focusTime;
  change.earlierMs = -5;
  change.laterMs = 7'200'000;
  change.earlierPeriod = {"2024-01-01", "2024-01-14"};
  change.laterPeriod = {"2024-01-15", "2024-01-28"};
  const auto weekly = templateOfFinding(change);
  EXPECT_EQ(weekly.family, "weeklyChange");
  EXPECT_EQ(YouProfileClaimHistory::familyVersions().at(weekly.family), 2);
  EXPECT_EQ(weekly.claimTemplate,
            (YouProfileClaimTemplate{"weeklyChange.focusTime", Values{{"earlierMs", "-5"},
                                                                      {"laterMs", "7200000"},
                                                                      {"earlierStart", "2024-01-01"},
                                                                      {"earlierEnd", "2024-01-14"},
                                                                      {"laterStart", "2024-01-15"},
                                                                      {"laterEnd", "2024-01-28"}}}));

  EXPECT_EQ(templateOfFinding(YouProfileFocusShape{1, 2.25, 90}).claimTemplate.values,
            (Values{{"streamTenths", "23"}, {"longestMs", "90"}}));
  EXPECT_EQ(templateOfFinding(YouProfileFocusShape{1, 2.24, 90}).claimTemplate.values.at("streamTenths"),
            "22");
  EXPECT_EQ(templateOfFinding(YouProfilePlannedPart{0.4995, std::nullopt}).claimTemplate,
            (YouProfileClaimTemplate{"plannedPart", Values{{"thousandths", "500"}}}));
  EXPECT_EQ(templateOfFinding(YouProfileHalfOfDayHold{false, 0.2, 0.6, YouProfileClaimPlanLabel{42, "Deep"}})
                .claimTemplate.values,
            (Values{{"better", "afternoon"}, {"label", "Deep"}, {"labelID", "42"}}));
  EXPECT_EQ(templateOfFinding(YouProfileSlipReplacement{YouProfilePlanReplacement::stream(9), std::nullopt})
                .claimTemplate.values,
            (Values{{"replacement", "other_work"}}));
  EXPECT_EQ(templateOfFinding(YouProfileFocusKind{WorkType::coding, 0.5}).claimTemplate.values,
            (Values{{"kind", "Coding"}}));
  EXPECT_EQ(
      templateOfFinding(YouProfileMeetingKind{YouProfileMeetingSize::smallGroup, 0.5}).claimTemplate.values,
      (Values{{"size", "small_group"}}));
  EXPECT_EQ(templateOfFinding(YouProfileResearchToCreation{5, 1}).claimTemplate,
            (YouProfileClaimTemplate{"researchToCreation", {}}));
  EXPECT_EQ(templateOfFinding(YouProfileWorkOnFinding{YouProfileWorkOnFinding::Streams{3.25}}).claimTemplate,
            (YouProfileClaimTemplate{"whatYouWorkOn.streams", Values{{"streamTenths", "33"}}}));

  YouProfileToolLoopFinding loop;
  loop.marks = {
      YouProfileToolMark{"Code", {YouProfileToolEntryPoint::desktop, YouProfileToolEntryPoint::terminal}, {}},
      YouProfileToolMark{"GitHub", {}, {}}};
  EXPECT_EQ(templateOfFinding(loop).claimTemplate.values,
            (Values{{"tool0", "Code"}, {"entries0", "desktop,terminal"}, {"tool1", "GitHub"}}));
}

TEST(YouProfileClaimTemplateTest, FamilyTableHoldsEveryKindOnce) {
  const auto& versions = YouProfileClaimHistory::familyVersions();
  EXPECT_EQ(versions.size(), 23u);
  for (const auto& [family, version] : versions) {
    EXPECT_EQ(version, family == "researchToCreation" || family == "weeklyChange" ? 2 : 1) << family;
  }
  EXPECT_EQ(&versions, &YouProfileClaimHistory::familyVersions());
}

TEST(YouProfileClaimTemplateTest, IntegerValuesAreStrictDecimalIntegers) {
  YouProfileClaimTemplate t{"k",
                            {{"a", "42"},
                             {"b", "+42"},
                             {"c", "-7"},
                             {"d", ""},
                             {"e", "-"},
                             {"f", "4.5"},
                             {"g", " 42"},
                             {"h", "+-4"},
                             {"i", "9223372036854775807"},
                             {"j", "-9223372036854775808"},
                             {"k", "9223372036854775808"},
                             {"l", "+"}}};
  EXPECT_EQ(Tpl::integerValue(t, "a"), 42);
  EXPECT_EQ(Tpl::integerValue(t, "b"), 42);
  EXPECT_EQ(Tpl::integerValue(t, "c"), -7);
  EXPECT_EQ(Tpl::integerValue(t, "i"), INT64_MAX);
  EXPECT_EQ(Tpl::integerValue(t, "j"), INT64_MIN);
  for (const char* name : {"d", "e", "f", "g", "h", "k", "l", "missing"}) {
    EXPECT_FALSE(Tpl::integerValue(t, name).has_value()) << name;
  }
}

TEST(YouProfileClaimTemplateTest, JsonFormsRoundTripAndRefuseWrongShapes) {
  const YouProfileClaimTemplate t{"toolLoop", {{"tool0", "A/B \"x\""}, {"entries0", "web"}}};
  const auto json = Tpl::encodeJson(t);
  EXPECT_EQ(Tpl::decodeJson(json), t);
  EXPECT_EQ(Tpl::encodeValues(t.values), R"({"entries0":"web","tool0":"A/B \"x\""})");
  EXPECT_EQ(Tpl::decodeValues(Tpl::encodeValues(t.values)), t.values);
  EXPECT_EQ(Tpl::decodeValues(R"({"a":"x\/y"})"), (std::map<std::string, std::string>{{"a", "x/y"}}));
  for (const char* bad : {R"({"values":{}})", R"({"key":"k"})", R"({"key":1,"values":{}})",
                          R"({"key":"k","values":{"a":1}})", R"({"key":"k","values":[]})", "[]", "{"}) {
    EXPECT_FALSE(Tpl::decodeJson(bad).has_value()) << bad;
  }
  for (const char* bad : {R"({"a":1})", "[]", R"("x")", "not json", R"({"a":null})"}) {
    EXPECT_FALSE(Tpl::decodeValues(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace orlune
