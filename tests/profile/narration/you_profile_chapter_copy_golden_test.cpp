#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "profile/narration/you_profile_plans_narrator.h"
#include "profile/narration/you_profile_tools_narrator.h"
#include "profile/narration/you_profile_work_and_personal_narrator.h"
#include "profile/narration/you_profile_work_on_narrator.h"
#include "profile/narration/you_profile_working_time_narrator.h"
#include "you_profile_chapter_copy_fixture.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;

// One golden line: operation | arguments (";"-separated) | expected text.
struct ChapterGoldenCase {
  int line = 0;
  std::string operation;
  std::string arguments;
  std::string expected;
};

std::string chapterGoldenTrimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> chapterGoldenArgs(const std::string& text) {
  std::vector<std::string> parts;
  if (chapterGoldenTrimmed(text).empty()) return parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ';')) parts.push_back(chapterGoldenTrimmed(part));
  return parts;
}

std::vector<std::string> chapterGoldenWords(const std::string& text) {
  std::vector<std::string> words;
  std::stringstream stream(text);
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

std::vector<ChapterGoldenCase> loadChapterGoldenCases() {
  std::ifstream file(ORLUNE_YOU_PROFILE_CHAPTER_COPY_GOLDEN);
  std::vector<ChapterGoldenCase> cases;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (chapterGoldenTrimmed(line).empty() || line.front() == '#') continue;
    const std::size_t first = line.find('|');
    const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    if (second == std::string::npos) {
      ADD_FAILURE() << "malformed golden line " << number << ": " << line;
      continue;
    }
    cases.push_back({number, chapterGoldenTrimmed(line.substr(0, first)),
                     chapterGoldenTrimmed(line.substr(first + 1, second - first - 1)),
                     chapterGoldenTrimmed(line.substr(second + 1))});
  }
  return cases;
}

std::optional<std::string> chapterGoldenOptional(const std::string& text) {
  if (text == "-") return std::nullopt;
  return text;
}

std::string chapterGoldenShown(const std::optional<std::string>& text) { return text.value_or("(none)"); }

std::string chapterGoldenJoined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const auto& text : texts) joined += (joined.empty() ? "" : " / ") + text;
  return joined.empty() ? "(none)" : joined;
}

// "k=v" arguments from `from` on as template values.
std::map<std::string, std::string> chapterGoldenValues(const std::vector<std::string>& args,
                                                       std::size_t from) {
  std::map<std::string, std::string> values;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::size_t equals = args[i].find('=');
    values[args[i].substr(0, equals)] = equals == std::string::npos ? "" : args[i].substr(equals + 1);
  }
  return values;
}

YouProfilePlanReplacement chapterGoldenReplacement(const std::string& text) {
  using Kind = YouProfilePlanReplacement::Kind;
  if (text.starts_with("stream:")) return YouProfilePlanReplacement::stream(std::stoll(text.substr(7)));
  static const std::map<std::string, Kind> kinds = {{"meetingRanOver", Kind::meetingRanOver},
                                                    {"otherMeeting", Kind::otherMeeting},
                                                    {"otherWork", Kind::otherWork},
                                                    {"messaging", Kind::messaging},
                                                    {"personal", Kind::personal},
                                                    {"nothingRecorded", Kind::nothingRecorded}};
  return YouProfilePlanReplacement::of(kinds.at(text));
}

std::optional<YouProfileClaimPlanLabel> chapterGoldenLabel(const std::string& text) {
  if (text == "-") return std::nullopt;
  return YouProfileClaimPlanLabel{1, text};
}

YouProfilePlansSource chapterGoldenPlansSource() {
  YouProfilePlansSource plans;
  plans.planLabelNames = {{1, "Launch"}};
  plans.streamNames = {{7, "Billing"}, {8, "Search"}};
  return plans;
}

YouProfilePlansMeasures::Label chapterGoldenPlanLabel(const std::string& kind, const std::string& id) {
  if (kind == "plan") return YouProfilePlansMeasures::Label::plan(std::stoll(id));
  if (kind == "stream") return YouProfilePlansMeasures::Label::stream(std::stoll(id));
  return YouProfilePlansMeasures::Label::unspecified();
}

WorkType chapterGoldenWorkType(const std::string& raw) { return workTypeFromRawValue(raw).value(); }

// ---- Fixture profiles whose Record lines the golden file lists.

std::vector<YouProfileRecordHistory::Day> chapterThreeWorkweeks(std::int64_t activeMs) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : chapterDayKeys(15, true)) days.push_back(chapterDay(key, activeMs));
  return days;
}

YouProfileSourceSnapshot workingTimeThreeWeeks() {
  std::vector<YouProfileRecordHistory::Day> days;
  const std::vector<std::string> weekdays = chapterDayKeys(15, true);
  const int starts[] = {500, 505, 540, 600, 610};
  for (std::size_t i = 0; i < weekdays.size(); ++i) {
    auto day = chapterDay(weekdays[i], (i % 5 == 4 ? 9 : 7) * kChapterHour);
    day.facts.firstActivityMinute = starts[i % 5];
    day.facts.lastActivityMinute = 1050;
    day.facts.workClassByHalfHour.work.assign(48, 0);
    for (int slot = 18; slot < 34; ++slot)
      day.facts.workClassByHalfHour.work[static_cast<std::size_t>(slot)] = 1'500'000;
    day.facts.workClassByHalfHour.work[34] = 1'800'000;
    days.push_back(std::move(day));
  }
  for (const char* saturday : {"2024-03-09", "2024-03-16", "2024-03-23"}) {
    auto day = chapterDay(saturday, 2 * kChapterHour);
    day.facts.firstActivityMinute = 600;
    day.facts.lastActivityMinute = 720;
    days.push_back(std::move(day));
  }
  std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  for (std::size_t i = 0; i < days.size(); ++i) {
    YouProfileFact fact;
    fact.day = days[i].day;
    fact.recordedMs = days[i].facts.activeMs;
    YouProfileAnalytics::OffScheduleSummary off;
    const bool saturday = days[i].facts.activeMs == 2 * kChapterHour;
    if (saturday) {
      off.beforeScheduleMs = 2 * kChapterHour;
    } else {
      fact.expectedMs = 8 * kChapterHour;
      const auto weekday = YouProfileRecordHistory::weekday(fact.day, Calendar::utc());
      if (weekday == ISOWeekday::monday || weekday == ISOWeekday::wednesday ||
          weekday == ISOWeekday::friday) {
        off.afterScheduleMs = 10 * kChapterMinute;
        off.afterOccurrenceCount = 1;
      }
    }
    fact.offSchedule = off;
    snapshot.facts.history.push_back(fact);
  }
  return snapshot;
}

YouProfileSourceSnapshot workAndPersonalMixed() {
  std::vector<YouProfileRecordHistory::Day> days;
  const std::vector<std::string> weekdays = chapterDayKeys(10, true);
  for (std::size_t i = 0; i < weekdays.size(); ++i) {
    auto day = chapterDay(weekdays[i], 6 * kChapterHour);
    auto& halves = day.facts.workClassByHalfHour;
    halves.work.assign(48, 0);
    halves.personal.assign(48, 0);
    halves.personal[24] = 20 * kChapterMinute;
    halves.personal[38] = 10 * kChapterMinute;
    if (i < 3) day.facts.personalTimeByCategory = {{"Shopping", kChapterHour * 3}};
    days.push_back(std::move(day));
  }
  for (const char* weekend : {"2024-03-09", "2024-03-10"}) {
    auto day = chapterDay(weekend, 4 * kChapterHour);
    auto& halves = day.facts.workClassByHalfHour;
    halves.work.assign(48, 0);
    halves.personal.assign(48, 0);
    halves.work[22] = halves.work[23] = 30 * kChapterMinute;
    for (std::size_t slot = 16; slot < 22; ++slot) halves.personal[slot] = 30 * kChapterMinute;
    days.push_back(std::move(day));
  }
  std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
  return chapterSnapshot(days);
}

YouProfileSourceSnapshot workThreeWeeks() {
  YouProfileSourceSnapshot snapshot = chapterSnapshot(chapterThreeWorkweeks(6 * kChapterHour));
  snapshot.streams.streamsByWeek = {{"2024-03-04", 2}, {"2024-03-11", 3}, {"2024-03-18", 2}};
  snapshot.streams.main = {{7, "Billing", 18 * kChapterHour, 12}, {8, "Search", 9 * kChapterHour / 2, 4}};
  return snapshot;
}

FakeWorkOnMeasures workThreeWeeksMeasures() {
  FakeWorkOnMeasures measures;
  measures.kinds = {{WorkType::coding, 27 * kChapterHour},
                    {WorkType::meeting, 15 * kChapterHour},
                    {WorkType::writing, 9 * kChapterHour},
                    {WorkType::reading, 6 * kChapterHour}};
  measures.items = {10, 1, {1, 2, 4, 9}, {3}};
  return measures;
}

YouProfileSourceSnapshot toolsThreeWeeks() {
  YouProfileSourceSnapshot snapshot = chapterSnapshot(chapterThreeWorkweeks(6 * kChapterHour));
  using EP = YouProfileToolEntryPoint;
  snapshot.tools.mainTools = {
      {"app:com.code", {"Code", {EP::desktop}, 54 * kChapterHour}, 54 * kChapterHour, "Coding"},
      {"site:firefox", {"Firefox", {EP::desktop}, 9 * kChapterHour}, 9 * kChapterHour, "Meeting"},
      {"app:terminal",
       {"Terminal", {EP::terminal}, 9 * kChapterHour / 2},
       9 * kChapterHour / 2,
       std::nullopt},
      {"app:slack", {"Slack", {EP::desktop}, kChapterHour}, kChapterHour, std::nullopt}};
  snapshot.tools.toolNames = {{"app:com.code", {"Code", {EP::desktop}, 54 * kChapterHour}},
                              {"site:github.com", {"GitHub", {EP::web}, 20 * kChapterHour}},
                              {"app:slack", {"Slack", {EP::desktop, EP::web}, kChapterHour}}};
  for (const auto& key : chapterDayKeys(6, true))
    snapshot.tools.loopDays.push_back({key, key == "2024-03-04" ? 0 : 2, {}});
  return snapshot;
}

FakeToolLoopMeasures toolsThreeWeeksMeasures() {
  FakeToolLoopMeasures measures;
  measures.loop =
      YouProfileToolLoopMeasures::Recurring{{"site:github.com", "app:com.code"}, 6, 10, {"app:slack"}};
  measures.turn = 1;
  measures.moves = {{0, 1, 14}, {1, 0, 12}};
  return measures;
}

YouProfileSourceSnapshot plansFull() {
  YouProfileSourceSnapshot snapshot = chapterSnapshot(chapterThreeWorkweeks(6 * kChapterHour));
  snapshot.plans = chapterGoldenPlansSource();
  snapshot.plans.focusGoal = YouProfilePlansSource::Goal{2, "2024-03-04"};
  snapshot.plans.meetingCap = YouProfilePlansSource::Goal{10, "2024-03-04"};
  return snapshot;
}

FakePlansMeasures plansFullMeasures() {
  FakePlansMeasures measures;
  const auto block = [](std::string day, std::int64_t planned, std::int64_t onPlan) {
    YouProfilePlansMeasures::Block b;
    b.day = std::move(day);
    b.weekStart = "2024-03-04";
    b.fact.plannedMs = planned;
    b.fact.onPlanMs = onPlan;
    b.planLabel = 1;
    return b;
  };
  measures.blockList = {block("2024-03-04", 2 * kChapterHour, 2 * kChapterHour),
                        block("2024-03-05", 2 * kChapterHour, kChapterHour / 2),
                        block("2024-03-05", kChapterHour, kChapterHour),
                        block("2024-03-12", kChapterHour, 0)};
  measures.startedBefore = YouProfilePlansMeasures::Progress{3, 5, chapterDayKeys(5, true)};
  measures.entries = {{YouProfilePlansMeasures::Label::plan(1),
                       {{"2024-03-04", 4 * kChapterHour, 3 * kChapterHour},
                        {"2024-03-11", 2 * kChapterHour, kChapterHour / 2}},
                       std::nullopt}};
  measures.kept = YouProfilePlansMeasures::KeptCounts{2, 1, 1, 1, 1, 0, 1, 0, 1};
  measures.slips = YouProfilePlansMeasures::Slips{
      2,
      {{YouProfilePlanReplacement::stream(7), 1},
       {YouProfilePlanReplacement::of(YouProfilePlanReplacement::Kind::messaging), 1}}};
  measures.focusGoal = YouProfilePlansMeasures::Progress{4, 6, {"2024-03-04", "2024-03-05"}};
  measures.meetingCap = YouProfilePlansMeasures::Progress{1, 2, {"2024-03-05"}};
  return measures;
}

// The Record lines of each fixture profile, as "id: text".
std::map<std::string, std::vector<std::string>> chapterFixtureLines(const YouProfileSharedCopy& shared) {
  const Calendar calendar = Calendar::utc();
  std::map<std::string, std::vector<std::string>> lines;
  lines["workingTime.threeWeeks"] =
      chapterLineTexts(YouProfileWorkingTimeNarrator(shared).recordLines(workingTimeThreeWeeks(), calendar));
  lines["workAndPersonal.mixed"] = chapterLineTexts(
      YouProfileWorkAndPersonalNarrator(shared).recordLines(workAndPersonalMixed(), calendar));
  const FakeWorkOnMeasures workMeasures = workThreeWeeksMeasures();
  lines["work.threeWeeks"] = chapterLineTexts(
      YouProfileWorkOnNarrator(shared, workMeasures).recordLines(workThreeWeeks(), calendar));
  const FakeToolLoopMeasures toolMeasures = toolsThreeWeeksMeasures();
  lines["tools.threeWeeks"] = chapterLineTexts(
      YouProfileToolsNarrator(shared, toolMeasures).recordLines(toolsThreeWeeks(), calendar));
  const FakePlansMeasures planMeasures = plansFullMeasures();
  lines["plans.full"] =
      chapterLineTexts(YouProfilePlansNarrator(shared, planMeasures).recordLines(plansFull(), calendar));
  return lines;
}

std::string chapterGoldenText(const ChapterGoldenCase& c, const YouProfileSharedCopy& shared) {
  const std::vector<std::string> args = chapterGoldenArgs(c.arguments);
  const FakePlansMeasures noPlans;
  const FakeToolLoopMeasures noLoop;
  const FakeWorkOnMeasures noWork;
  const YouProfilePlansNarrator plans(shared, noPlans);
  const YouProfileToolsNarrator tools(shared, noLoop);
  const YouProfileWorkOnNarrator work(shared, noWork);
  const YouProfileWorkAndPersonalNarrator personal(shared);
  const YouProfileWorkingTimeNarrator working(shared);
  const std::string& op = c.operation;
  const auto number = [&](std::size_t i) { return std::stoll(args.at(i)); };
  const auto real = [&](std::size_t i) { return std::stod(args.at(i)); };
  const auto isRecent = [&](std::size_t i) { return args.at(i) == "recent"; };

  // Plans and goals.
  if (op == "plans.partPhrase") return plans.partPhrase(real(0));
  if (op == "plans.plannedPartClaim")
    return plans.plannedPartClaim(chapterGoldenOptional(args.at(0)), isRecent(1), real(2));
  if (op == "plans.halfOfDayClaim") {
    const auto claim =
        plans.halfOfDayHoldClaim({args.at(0) == "morning", real(1), real(2), chapterGoldenLabel(args.at(3))});
    return claim.claim + " / " + claim.keptSentence;
  }
  if (op == "plans.slipClaim") {
    return plans.slipReplacementClaim({chapterGoldenReplacement(args.at(0)), chapterGoldenLabel(args.at(1))});
  }
  if (op == "plans.earlier")
    return chapterGoldenShown(plans.earlierClaim(args.at(0), chapterGoldenValues(args, 1)));
  if (op == "plans.variant") {
    const std::string& kind = args.at(0);
    if (kind == "plannedPart") {
      return chapterGoldenShown(
          plans.fortnightVariant({YouProfilePlannedPart{0.9, chapterGoldenLabel(args.at(1))}},
                                 {YouProfileWindowMeasurement::PlannedPart{real(2)}}));
    }
    if (kind == "halfOfDayHold") {
      return chapterGoldenShown(
          plans.fortnightVariant({YouProfileHalfOfDayHold{true, 0.9, 0.2, chapterGoldenLabel(args.at(1))}},
                                 {YouProfileWindowMeasurement::HalfOfDayHold{real(2), real(3)}}));
    }
    return chapterGoldenShown(plans.fortnightVariant(
        {YouProfileSlipReplacement{YouProfilePlanReplacement::of(YouProfilePlanReplacement::Kind::personal),
                                   chapterGoldenLabel(args.at(1))}},
        {YouProfileWindowMeasurement::SlipReplacement{
            YouProfilePlanReplacement::of(YouProfilePlanReplacement::Kind::messaging)}}));
  }
  if (op == "plans.scheduleLine")
    return plans.scheduleLine(static_cast<int>(number(0)), static_cast<int>(number(1)));
  if (op == "plans.plannedLine") {
    YouProfilePlansMeasures::PlannedAndRecorded entry;
    entry.label = chapterGoldenPlanLabel(args.at(0), args.at(1));
    for (const auto& week : chapterGoldenWords(args.at(2))) {
      const std::size_t slash = week.find('/');
      entry.weeks.push_back(
          {"2024-03-04", std::stoll(week.substr(0, slash)), std::stoll(week.substr(slash + 1))});
    }
    if (args.at(3) != "-") entry.otherTimeMs = number(3);
    return plans.plannedAndRecordedLine(entry, chapterGoldenPlansSource());
  }
  if (op == "plans.keptLines") {
    const auto n = [&](std::size_t i) { return static_cast<int>(number(i)); };
    return chapterGoldenJoined(plans.keptLines({n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8)}));
  }
  if (op == "plans.replacementsLine") {
    YouProfilePlansMeasures::Slips slips;
    slips.slipped = static_cast<int>(number(0));
    for (const auto& entry : chapterGoldenWords(args.at(1))) {
      const std::size_t colon = entry.rfind(':');
      slips.entries.emplace_back(chapterGoldenReplacement(entry.substr(0, colon)),
                                 std::stoi(entry.substr(colon + 1)));
    }
    return plans.replacementsLine(slips, chapterGoldenPlansSource());
  }
  if (op == "plans.labelName")
    return plans.labelName(chapterGoldenPlanLabel(args.at(0), args.at(1)), chapterGoldenPlansSource());

  // Tools and flow.
  if (op == "tools.loopPhrase") return chapterGoldenShown(tools.loopPhrase(args));
  if (op == "tools.loopClaim") {
    std::vector<YouProfileToolMark> marks;
    for (std::size_t i = 1; i < args.size(); ++i) marks.push_back({args[i], {}, std::nullopt});
    return chapterGoldenShown(tools.loopClaim(marks, isRecent(0)));
  }
  if (op == "tools.earlier")
    return chapterGoldenShown(tools.earlierLoopClaim(args.at(0), chapterGoldenValues(args, 1)));
  if (op == "tools.variant") {
    return chapterGoldenShown(tools.loopFortnightVariant(
        {YouProfileToolLoopFinding{}},
        {YouProfileWindowMeasurement::ToolLoop{static_cast<int>(number(0)), static_cast<int>(number(1))}}));
  }
  if (op == "tools.moveText") return tools.moveText(args.at(0), args.at(1), static_cast<int>(number(2)));
  if (op == "tools.mainToolsLine") {
    std::vector<YouProfileMainTool> mainTools;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::vector<std::string> parts = chapterGoldenWords(args[i]);
      YouProfileMainTool tool;
      tool.tool.name = parts.at(0);
      tool.totalMs = std::stoll(parts.at(1));
      if (parts.size() > 2) tool.largestKind = parts[2];
      mainTools.push_back(tool);
    }
    return chapterGoldenShown(tools.mainToolsLine(mainTools, real(0)));
  }
  if (op == "tools.loopLine") {
    const std::vector<std::string> keys(args.begin() + 2, args.end());
    return chapterGoldenShown(
        tools.loopLine(keys, static_cast<int>(number(0)), static_cast<int>(number(1)), {}));
  }

  // What you work on.
  if (op == "work.claim") {
    if (args.at(0) == "kind") {
      return work.claimText({YouProfileWorkOnFinding::Kind{chapterGoldenWorkType(args.at(1)), number(2)}},
                            isRecent(3));
    }
    return work.claimText({YouProfileWorkOnFinding::Streams{real(1)}}, isRecent(2));
  }
  if (op == "work.variant") {
    YouProfileWorkOnFinding finding;
    if (args.at(0) == "kind") {
      finding.value = YouProfileWorkOnFinding::Kind{chapterGoldenWorkType(args.at(1)), number(2)};
    } else {
      finding.value = YouProfileWorkOnFinding::Streams{real(1)};
    }
    return chapterGoldenShown(work.fortnightVariant({YouProfileWindowMeasurement::WhatYouWorkOn{finding}}));
  }
  if (op == "work.earlier")
    return chapterGoldenShown(work.earlierClaim(args.at(0), chapterGoldenValues(args, 1)));
  if (op == "work.kindsLine") {
    std::vector<YouProfileWorkOnMeasures::KindTime> kinds;
    for (const auto& entry : chapterGoldenWords(args.at(1))) {
      const std::size_t slash = entry.find('/');
      kinds.push_back({chapterGoldenWorkType(entry.substr(0, slash)), std::stoll(entry.substr(slash + 1))});
    }
    return chapterGoldenShown(work.kindsLine(kinds, real(0)));
  }
  if (op == "work.stayLine") {
    std::vector<std::int64_t> stays;
    for (const auto& stay : chapterGoldenWords(args.at(1))) stays.push_back(std::stoll(stay));
    return chapterGoldenShown(work.stayLine(stays, args.at(0) == "pullRequests"));
  }
  if (op == "work.items") {
    return chapterGoldenShown(
        work.workItemsLines({number(0), number(1), {}, {}}, static_cast<int>(number(2))).items);
  }
  if (op == "work.streamsLines") {
    YouProfileStreamRecord streams;
    streams.streamsByWeek = {{"2024-03-04", static_cast<int>(number(2))}};
    for (std::size_t i = 3; i < args.size(); ++i) {
      const std::vector<std::string> parts = chapterGoldenWords(args[i]);
      streams.main.push_back({static_cast<std::int64_t>(i), parts.at(0), std::stoll(parts.at(1)), 3});
    }
    return chapterGoldenJoined(work.streamsLines(streams, static_cast<int>(number(0)), real(1)));
  }

  // Work and personal.
  if (op == "personal.claim") return personal.personalTimeClaim(number(0));
  if (op == "personal.hourClaim") return personal.personalTimeOfDayClaim(static_cast<int>(number(0)));
  if (op == "personal.variant") {
    if (args.at(0) == "personalTime") {
      return chapterGoldenShown(personal.fortnightVariant(
          {YouProfilePersonalTime{1}}, {YouProfileWindowMeasurement::PersonalTime{number(1)}}));
    }
    return chapterGoldenShown(personal.fortnightVariant(
        {YouProfilePersonalTimeOfDay{1}},
        {YouProfileWindowMeasurement::PersonalTimeOfDay{static_cast<int>(number(1))}}));
  }
  if (op == "personal.earlier")
    return chapterGoldenShown(personal.earlierClaim(args.at(0), chapterGoldenValues(args, 1)));
  if (op == "personal.weekdayLine") {
    std::vector<Category> categories;
    for (std::size_t i = 2; i < args.size(); ++i) categories.push_back(categoryFromRawValue(args[i]).value());
    return personal.weekdayLine(number(0), number(1), categories);
  }
  if (op == "personal.weekendLine") return personal.weekendLine(number(0), number(1), number(2));
  if (op == "personal.categoryPhrase")
    return personal.categoryPhrase(categoryFromRawValue(args.at(0)).value());

  // Working time.
  if (op == "working.dayStart") {
    const auto claim = working.dayStartClaim(static_cast<int>(number(0)), isRecent(1));
    return claim.text + " / " + claim.synthesis;
  }
  if (op == "working.longest") {
    const auto claim = working.longestWeekdayClaim(static_cast<ISOWeekday>(number(0)), number(1), number(2));
    return claim.text + " / " + claim.bullet;
  }
  if (op == "working.variant") {
    if (args.at(0) == "dayStart") {
      return chapterGoldenShown(working.fortnightVariant(
          {YouProfileDayStart{480}}, {YouProfileWindowMeasurement::DayStart{static_cast<int>(number(1))}}));
    }
    return chapterGoldenShown(
        working.fortnightVariant({YouProfileLongestWeekday{static_cast<ISOWeekday>(number(1)), 1, 1}},
                                 {YouProfileWindowMeasurement::LongestWeekday{number(2), number(3)}}));
  }
  if (op == "working.earlier")
    return chapterGoldenShown(working.earlierClaim(args.at(0), chapterGoldenValues(args, 1)));
  return "(unknown operation " + op + ")";
}

TEST(YouProfileChapterCopyGolden, TextsMatchTheGoldenFile) {
  const YouProfileSharedCopy shared;
  const std::vector<ChapterGoldenCase> cases = loadChapterGoldenCases();
  ASSERT_GT(cases.size(), 100u);
  const std::map<std::string, std::vector<std::string>> fixtures = chapterFixtureLines(shared);
  std::map<std::string, std::vector<std::string>> expectedLines;
  for (const ChapterGoldenCase& c : cases) {
    if (c.operation == "record") {
      expectedLines[c.arguments].push_back(c.expected);
      continue;
    }
    EXPECT_EQ(chapterGoldenText(c, shared), c.expected)
        << "golden line " << c.line << ": " << c.operation << " | " << c.arguments;
  }
  for (const auto& [fixture, lines] : fixtures) {
    const auto expected = expectedLines.find(fixture);
    ASSERT_NE(expected, expectedLines.end()) << "no golden Record lines for " << fixture;
    EXPECT_EQ(lines, expected->second) << "Record lines of " << fixture;
  }
}

}  // namespace
}  // namespace orlune
