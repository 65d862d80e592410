#include "profile/claims/you_profile_tools_claims.h"

#include <optional>

#include "profile/claims/you_profile_chapter_claim_shape.h"
#include "profile/claims/you_profile_tool_loop.h"

namespace orlune::YouProfileToolsClaims {

namespace {

namespace tools_shape = you_profile_chapter_claims;
using ToolsLoopDays = std::vector<YouProfileLoopDay>;

constexpr int kToolsClaimRelevance = 92;

// The loop days of the days, in their order; days without one are skipped.
ToolsLoopDays toolsLoopDaysOf(const tools_shape::ClaimDays& days,
                              const std::map<std::string, const YouProfileLoopDay*>& byDay) {
  ToolsLoopDays result;
  for (const auto& day : days) {
    if (const auto found = byDay.find(day.fact->day); found != byDay.end()) result.push_back(*found->second);
  }
  return result;
}

bool toolsLoopInMajority(const you_profile_tool_loop::Dominant& dominant) {
  return 2 * dominant.sessionsWithLoop > dominant.sessions;
}

std::string toolsClaimID(const YouProfileToolLoop& loop) {
  std::string id = "tools.loop.";
  for (std::size_t index = 0; index < loop.keys.size(); ++index) {
    if (index > 0) id += "+";
    id += loop.keys[index];
  }
  return id;
}

YouProfileToolLoopFinding toolsLoopFinding(const YouProfileToolLoop& loop, int sessionsWithLoop, int sessions,
                                           const ToolsLoopDays& moveDays,
                                           const std::map<std::string, YouProfileToolName>& toolNames) {
  YouProfileToolLoopFinding finding;
  finding.loop = loop;
  finding.keys = you_profile_tool_loop::startingAtMainTool(loop, toolNames);
  for (const auto& key : finding.keys) {
    const auto name = toolNames.find(key);
    if (name == toolNames.end()) {
      finding.marks.push_back({key, {}, std::nullopt});
    } else {
      finding.marks.push_back({name->second.name, name->second.entryPoints, std::nullopt});
    }
  }
  finding.sessionsWithLoop = sessionsWithLoop;
  finding.sessions = sessions;
  finding.moves = you_profile_tool_loop::moveCounts(loop, moveDays, toolNames);
  return finding;
}

}  // namespace

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context,
                                                const std::vector<YouProfileLoopDay>& loopDays,
                                                const std::map<std::string, YouProfileToolName>& toolNames) {
  if (loopDays.empty()) return {};
  std::map<std::string, const YouProfileLoopDay*> byDay;
  for (const auto& day : loopDays) byDay.emplace(day.day, &day);  // the first entry of a day wins

  const auto lists = tools_shape::dayLists(context);
  const auto olderLoops = toolsLoopDaysOf(lists.older, byDay);
  const auto newerLoops = toolsLoopDaysOf(lists.newer, byDay);
  const auto recentLoops = toolsLoopDaysOf(lists.recent, byDay);
  const auto older = you_profile_tool_loop::dominant(olderLoops);
  const auto newer = you_profile_tool_loop::dominant(newerLoops);
  const auto recent = you_profile_tool_loop::dominant(recentLoops);

  if (older && newer && older->loop == newer->loop && older->sessions >= 5 && toolsLoopInMajority(*older) &&
      newer->sessions >= 5 && toolsLoopInMajority(*newer)) {
    const auto& loop = older->loop;
    int recentSessions = 0;
    int recentWithLoop = 0;
    for (const auto& day : recentLoops) {
      recentSessions += day.sessionCount;
      for (const auto& session : day.sessions) {
        if (session.loops.contains(loop)) ++recentWithLoop;
      }
    }
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recentSessions >= 5) {
      measurement =
          YouProfileWindowMeasurement{YouProfileWindowMeasurement::ToolLoop{recentWithLoop, recentSessions}};
      held = recent && recent->loop == loop && toolsLoopInMajority(*recent);
    }
    ToolsLoopDays halves = olderLoops;
    halves.insert(halves.end(), newerLoops.begin(), newerLoops.end());
    auto observation = tools_shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        tools_shape::ClaimFrame{toolsClaimID(loop), YouProfileSectionID::toolsAndFlow,
                                YouProfileObservationFinding{
                                    toolsLoopFinding(loop, older->sessionsWithLoop + newer->sessionsWithLoop,
                                                     older->sessions + newer->sessions, halves, toolNames)},
                                "The same loop of tools in most working sessions, in both halves",
                                YouProfileCalculation::loopAcrossSessions, kToolsClaimRelevance},
        tools_shape::windowVariant(context, static_cast<int>(lists.recent.size()), std::move(measurement),
                                   held));
    if (observation) return {std::move(*observation)};
  }

  if (!recent || recent->sessions < 3 || !toolsLoopInMajority(*recent)) return {};
  auto observation = tools_shape::recentObservation(
      context, lists.recent,
      tools_shape::ClaimFrame{
          toolsClaimID(recent->loop), YouProfileSectionID::toolsAndFlow,
          YouProfileObservationFinding{toolsLoopFinding(recent->loop, recent->sessionsWithLoop,
                                                        recent->sessions, recentLoops, toolNames)},
          "The same loop of tools in most working sessions over the last two weeks",
          YouProfileCalculation::loopAcrossSessions, kToolsClaimRelevance});
  if (!observation) return {};
  return {std::move(*observation)};
}

}  // namespace orlune::YouProfileToolsClaims
