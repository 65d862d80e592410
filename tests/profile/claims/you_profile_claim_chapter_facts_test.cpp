#include "profile/claims/you_profile_claim_chapter_facts.h"

#include <gtest/gtest.h>

#include "profile/daily_facts/you_profile_chapter_facts.h"

namespace orlune {
namespace {

using ClaimFactsO = YouProfileClaimChapterFacts::Organizer;

YouProfileChapterFacts claimFactsSample() {
  YouProfileChapterFacts facts;
  facts.firstActivityMinute = 545;
  facts.lastActivityMinute = 1020;
  facts.activeMs = 7'200'000;
  facts.longStretchesMs = {1'800'000, 960'000};
  facts.kinds["Coding"] = {1'500'000, 300'000};
  facts.kinds["Chatting"] = {0, 600'000};
  facts.workingSessionsMs = {3'600'000};
  facts.recordedMeetings.count = 2;
  facts.recordedMeetings.durationMs = 2'700'000;
  facts.recordedMeetings.millisecondsByHalfHour[20] = 1'800'000;
  facts.recordedMeetings.millisecondsByHalfHour[47] = 900'000;
  facts.calendarMeetings = std::vector<YouProfileChapterFacts::CalendarMeetingKind>{
      {YouProfileMeetingSize::oneOnOne, true, YouProfileChapterFacts::Organizer::you, true, 3, 5'400'000},
      {YouProfileMeetingSize::smallGroup, false, YouProfileChapterFacts::Organizer::others, false, 1,
       1'800'000},
      {YouProfileMeetingSize::largeGroup, false, YouProfileChapterFacts::Organizer::unknown, true, 1,
       600'000},
  };
  facts.plannedBlocks = {{540, 3'600'000, 1'800'000, 0, 0, 0, 0, 0, 1'800'000}};
  facts.workClassByHalfHour.work[18] = 1'200'000;
  facts.workClassByHalfHour.personal[0] = 60'000;
  facts.workClassByHalfHour.unclassified[47] = 1'000;
  facts.personalByCategory = std::map<std::string, std::int64_t>{{"Gaming", 60'000}};
  facts.workItems = {{YouProfileChapterFacts::WorkItemKind::issue, std::string(32, 'a'), 600'000}};
  return facts;
}

TEST(ClaimChapterFactsTest, CarriesEveryNumberTheClaimsRead) {
  const auto claim = claimChapterFacts(claimFactsSample());
  YouProfileClaimChapterFacts expected;
  expected.activeMs = 7'200'000;
  expected.firstActivityMinute = 545;
  expected.lastActivityMinute = 1020;
  expected.longStretchesMs = {1'800'000, 960'000};
  expected.kinds = {{"Chatting", {0, 600'000}}, {"Coding", {1'500'000, 300'000}}};
  expected.workClassByHalfHour.work.assign(48, 0);
  expected.workClassByHalfHour.work[18] = 1'200'000;
  expected.workClassByHalfHour.personal.assign(48, 0);
  expected.workClassByHalfHour.personal[0] = 60'000;
  expected.workClassByHalfHour.unclassified.assign(48, 0);
  expected.workClassByHalfHour.unclassified[47] = 1'000;
  expected.recordedMeetings.count = 2;
  expected.recordedMeetings.durationMs = 2'700'000;
  expected.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
  expected.recordedMeetings.millisecondsByHalfHour[20] = 1'800'000;
  expected.recordedMeetings.millisecondsByHalfHour[47] = 900'000;
  expected.calendarMeetings = std::vector<YouProfileClaimChapterFacts::CalendarMeetingKind>{
      {YouProfileMeetingSize::oneOnOne, true, ClaimFactsO::you, true, 3, 5'400'000},
      {YouProfileMeetingSize::smallGroup, false, ClaimFactsO::others, false, 1, 1'800'000},
      {YouProfileMeetingSize::largeGroup, false, ClaimFactsO::unknown, true, 1, 600'000},
  };
  expected.personalTimeByCategory = {{"Gaming", 60'000}};
  expected.plannedBlocks = {{540, 3'600'000, 1'800'000, 0, 0, 0, 0, 0, 1'800'000}};
  expected.workItems = {{YouProfileChapterFacts::WorkItemKind::issue, std::string(32, 'a'), 600'000}};
  EXPECT_EQ(claim, expected);
}

TEST(ClaimChapterFactsTest, OptionalPartsAndOldPersonalTime) {
  struct Case {
    const char* name;
    void (*change)(YouProfileChapterFacts&);
    void (*check)(const YouProfileClaimChapterFacts&);
  };
  const std::vector<Case> cases = {
      {"no activity", [](YouProfileChapterFacts& f) { f.firstActivityMinute.reset(); },
       [](const YouProfileClaimChapterFacts& c) { EXPECT_FALSE(c.firstActivityMinute); }},
      {"calendar off", [](YouProfileChapterFacts& f) { f.calendarMeetings.reset(); },
       [](const YouProfileClaimChapterFacts& c) { EXPECT_FALSE(c.calendarMeetings); }},
      {"calendar empty", [](YouProfileChapterFacts& f) { f.calendarMeetings.emplace(); },
       [](const YouProfileClaimChapterFacts& c) {
         ASSERT_TRUE(c.calendarMeetings);
         EXPECT_TRUE(c.calendarMeetings->empty());
       }},
      {"purposes folded to categories",
       [](YouProfileChapterFacts& f) {
         f.personalByCategory.reset();
         f.personalByPurpose = std::map<std::string, std::int64_t>{{"Games", 5}, {"Unknown", 7}};
       },
       [](const YouProfileClaimChapterFacts& c) {
         EXPECT_EQ(c.personalTimeByCategory, (std::map<std::string, std::int64_t>{{"Gaming", 5}}));
       }},
      {"categories win over purposes",
       [](YouProfileChapterFacts& f) {
         f.personalByCategory.emplace();
         f.personalByPurpose = std::map<std::string, std::int64_t>{{"Games", 5}};
       },
       [](const YouProfileClaimChapterFacts& c) { EXPECT_TRUE(c.personalTimeByCategory.empty()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto facts = claimFactsSample();
    c.change(facts);
    c.check(claimChapterFacts(facts));
  }
}

}  // namespace
}  // namespace orlune
