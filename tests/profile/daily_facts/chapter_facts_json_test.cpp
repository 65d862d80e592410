#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "profile/daily_facts/you_profile_chapter_facts.h"
#include "profile/daily_facts/you_profile_day_fact_error.h"

// GCC 12 at -O2 takes the header node of a map held in an optional for
// uninitialised when the optional is copied (a known false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace orlune {
namespace {

using ChapterJsonFacts = YouProfileChapterFacts;

ChapterJsonFacts chapterFullFacts() {
  ChapterJsonFacts f;
  f.firstActivityMinute = 540;
  f.lastActivityMinute = 1019;
  f.activeMs = 3'600'000;
  f.longStretchesMs = {900'000, 1'200'000};
  f.kinds["Coding"] = {600'000, 300'000};
  f.kinds["Unclassified"] = {0, 42};
  f.workingSessionsMs = {1'800'000};
  f.recordedMeetings.count = 2;
  f.recordedMeetings.durationMs = 1'800'000;
  f.recordedMeetings.millisecondsByHalfHour[20] = 1'800'000;
  f.calendarMeetings = std::vector<ChapterJsonFacts::CalendarMeetingKind>{
      {ChapterJsonFacts::MeetingSize::largeGroup, true, ChapterJsonFacts::Organizer::others, true, 3,
       5'400'000},
      {ChapterJsonFacts::MeetingSize::oneOnOne, false, ChapterJsonFacts::Organizer::you, false, 1,
       1'800'000}};
  f.plannedBlocks = {{600, 3'600'000, 1, 2, 3, 4, 5, 6, 7}};
  f.workClassByHalfHour.work[18] = 5;
  f.workClassByHalfHour.personal[19] = 6;
  f.workClassByHalfHour.unclassified[47] = 7;
  f.personalByCategory = std::map<std::string, std::int64_t>{{"Shopping", 60'000}};
  f.workItems = {{ChapterJsonFacts::WorkItemKind::pullRequest, std::string(32, 'a'), 120'000},
                 {ChapterJsonFacts::WorkItemKind::issue, std::string(32, 'b'), 60'000}};
  return f;
}

TEST(ChapterFactsJsonTest, RoundTripsEveryMemberWithSortedKeysAndNoWhiteSpace) {
  const ChapterJsonFacts facts = chapterFullFacts();
  const std::string text = facts.jsonText();
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_TRUE(
      text.starts_with(R"({"activeMs":3600000,"calendarMeetings":[{"count":3,"durationMs":5400000,)"
                       R"("organizer":"others","recurring":true,"size":"large_group","video":true},)"))
      << text;
  EXPECT_NE(text.find(R"("workItems":[{"durationMs":120000,"key":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",)"
                      R"("kind":"pull_request"})"),
            std::string::npos);
  EXPECT_EQ(text.find("personalByPurpose"), std::string::npos);
  const auto decoded = ChapterJsonFacts::fromJSONText(text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, facts);
}

TEST(ChapterFactsJsonTest, EmptyDayKeepsRequiredKeysAndLeavesOutAbsentOnes) {
  ChapterJsonFacts facts;
  facts.personalByCategory = std::map<std::string, std::int64_t>{};
  const std::string text = facts.jsonText();
  const auto json = nlohmann::json::parse(text);
  for (const char* absent :
       {"firstActivityMinute", "lastActivityMinute", "calendarMeetings", "personalByPurpose"}) {
    EXPECT_FALSE(json.contains(absent)) << absent;
  }
  EXPECT_EQ(json["kinds"], nlohmann::json::object());
  EXPECT_EQ(json["workItems"], nlohmann::json::array());
  EXPECT_EQ(json["personalByCategory"], nlohmann::json::object());
  for (const char* cls : {"work", "personal", "unclassified"})
    EXPECT_EQ(json["workClassByHalfHour"][cls].size(), 48u);
  EXPECT_EQ(json["recordedMeetings"]["millisecondsByHalfHour"].size(), 48u);
  const auto decoded = ChapterJsonFacts::fromJSONText(text);
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->firstActivityMinute);
  EXPECT_FALSE(decoded->lastActivityMinute);
  EXPECT_EQ(*decoded, facts);
}

TEST(ChapterFactsJsonTest, AbsentAndEmptyCalendarMeetingsDecodeApart) {
  ChapterJsonFacts off;
  ChapterJsonFacts on;
  on.calendarMeetings = std::vector<ChapterJsonFacts::CalendarMeetingKind>{};
  EXPECT_NE(on.jsonText().find(R"("calendarMeetings":[])"), std::string::npos);
  EXPECT_EQ(off.jsonText().find("calendarMeetings"), std::string::npos);
  const auto offDecoded = ChapterJsonFacts::fromJSONText(off.jsonText());
  const auto onDecoded = ChapterJsonFacts::fromJSONText(on.jsonText());
  ASSERT_TRUE(offDecoded && onDecoded);
  EXPECT_FALSE(offDecoded->calendarMeetings);
  ASSERT_TRUE(onDecoded->calendarMeetings);
  EXPECT_TRUE(onDecoded->calendarMeetings->empty());
  EXPECT_NE(*offDecoded, *onDecoded);
}

TEST(ChapterFactsJsonTest, NullOptionalMembersReadAsAbsent) {
  auto json = nlohmann::json::parse(ChapterJsonFacts{}.jsonText());
  for (const char* key : {"firstActivityMinute", "lastActivityMinute", "calendarMeetings",
                          "personalByCategory", "personalByPurpose"}) {
    json[key] = nullptr;
  }
  const auto decoded = ChapterJsonFacts::fromJSONText(json.dump());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, ChapterJsonFacts{});
}

TEST(ChapterFactsJsonTest, StrictDecodingRefusesTheWholeDocument) {
  const auto base = nlohmann::json::parse(chapterFullFacts().jsonText());
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
  };
  const std::vector<Case> cases = {
      {"workItems missing", [](auto& j) { j.erase("workItems"); }},
      {"activeMs missing", [](auto& j) { j.erase("activeMs"); }},
      {"activeMs a fraction", [](auto& j) { j["activeMs"] = 1.5; }},
      {"activeMs a Boolean", [](auto& j) { j["activeMs"] = true; }},
      {"activeMs a text", [](auto& j) { j["activeMs"] = "1"; }},
      {"size outside its raw values", [](auto& j) { j["calendarMeetings"][0]["size"] = "huge"; }},
      {"organizer outside its raw values", [](auto& j) { j["calendarMeetings"][0]["organizer"] = "Self"; }},
      {"work item kind outside its raw values", [](auto& j) { j["workItems"][0]["kind"] = "pullRequest"; }},
      {"recurring as an integer", [](auto& j) { j["calendarMeetings"][0]["recurring"] = 1; }},
      {"47 half hours", [](auto& j) { j["workClassByHalfHour"]["work"].erase(0); }},
      {"kind without otherMs", [](auto& j) { j["kinds"]["Coding"].erase("otherMs"); }},
      {"planned block without nothingRecordedMs",
       [](auto& j) { j["plannedBlocks"][0].erase("nothingRecordedMs"); }},
      {"recordedMeetings without count", [](auto& j) { j["recordedMeetings"].erase("count"); }},
      {"personalByCategory an array", [](auto& j) { j["personalByCategory"] = nlohmann::json::array(); }},
      {"calendarMeetings an object", [](auto& j) { j["calendarMeetings"] = nlohmann::json::object(); }},
      {"integer beyond 64 bits", [](auto& j) { j["activeMs"] = std::uint64_t{1} << 63; }},
  };
  for (const auto& c : cases) {
    auto json = base;
    c.spoil(json);
    EXPECT_FALSE(ChapterJsonFacts::fromJSONText(json.dump())) << c.name;
  }
  EXPECT_FALSE(ChapterJsonFacts::fromJSONText("[]"));
  EXPECT_FALSE(ChapterJsonFacts::fromJSONText("{"));
  auto extra = base;
  extra["somethingNew"] = {1, 2};
  EXPECT_TRUE(ChapterJsonFacts::fromJSONText(extra.dump()));
}

TEST(ChapterFactsJsonTest, PersonalTimeFallsBackToThePurposeTable) {
  ChapterJsonFacts both;
  both.personalByCategory = std::map<std::string, std::int64_t>{};
  both.personalByPurpose = std::map<std::string, std::int64_t>{{"Games", 60'000}};
  EXPECT_TRUE(both.personalTimeByCategory().empty());

  ChapterJsonFacts purposes;
  purposes.personalByPurpose = std::map<std::string, std::int64_t>{
      {"Games", 60'000}, {"Personal admin", 120'000}, {"Knitting", 5}, {"games", 7}};
  EXPECT_EQ(purposes.personalTimeByCategory(),
            (std::map<std::string, std::int64_t>{{"Finances", 120'000}, {"Gaming", 60'000}}));

  ChapterJsonFacts all;
  all.personalByPurpose = std::map<std::string, std::int64_t>{
      {"Shopping", 1}, {"News", 2}, {"Games", 3}, {"Personal admin", 4}, {"Health", 5}, {"Travel", 6}};
  EXPECT_EQ(all.personalTimeByCategory(),
            (std::map<std::string, std::int64_t>{
                {"Shopping", 1}, {"News", 2}, {"Gaming", 3}, {"Finances", 4}, {"Health", 5}, {"Travel", 6}}));

  EXPECT_TRUE(ChapterJsonFacts{}.personalTimeByCategory().empty());

  // Old stored facts: only the purpose map.
  auto json = nlohmann::json::parse(ChapterJsonFacts{}.jsonText());
  json["personalByPurpose"] = {{"Travel", 900}};
  const auto decoded = ChapterJsonFacts::fromJSONText(json.dump());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->personalTimeByCategory(), (std::map<std::string, std::int64_t>{{"Travel", 900}}));
}

TEST(ChapterFactsJsonTest, TextThatIsNotUtf8FailsTheEncoding) {
  ChapterJsonFacts facts;
  facts.kinds["\xff"] = {1, 2};
  try {
    (void)facts.jsonText();
    FAIL() << "encoded";
  } catch (const YouProfileDayFactFailure& failure) {
    EXPECT_EQ(failure.error(), YouProfileDayFactError::encodingFailed);
  }
}

TEST(ChapterFactsJsonTest, EnumerationsConvertOnlyFromTheirExactRawValues) {
  EXPECT_EQ(chapterOrganizerFromRawValue("you"), ChapterJsonFacts::Organizer::you);
  EXPECT_EQ(chapterOrganizerFromRawValue("others"), ChapterJsonFacts::Organizer::others);
  EXPECT_FALSE(chapterOrganizerFromRawValue("self"));
  EXPECT_EQ(chapterWorkItemKindFromRawValue("pull_request"), ChapterJsonFacts::WorkItemKind::pullRequest);
  EXPECT_FALSE(chapterWorkItemKindFromRawValue("Issue"));
  EXPECT_EQ(toolEntryPointFromRawValue("terminal"), YouProfileTool::EntryPoint::terminal);
  EXPECT_FALSE(toolEntryPointFromRawValue("cli"));
  for (const auto e : {YouProfileTool::EntryPoint::desktop, YouProfileTool::EntryPoint::web,
                       YouProfileTool::EntryPoint::terminal}) {
    EXPECT_EQ(toolEntryPointFromRawValue(toolEntryPointRawValue(e)), e);
  }
}

}  // namespace
}  // namespace orlune

#pragma GCC diagnostic pop
