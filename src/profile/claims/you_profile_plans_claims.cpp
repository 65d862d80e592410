#include "profile/claims/you_profile_plans_claims.h"

#include <cmath>
#include <set>

#include "profile/claims/you_profile_chapter_claim_shape.h"

namespace orlune::YouProfilePlansClaims {

namespace {

namespace plans_shape = you_profile_chapter_claims;
using PlansReplacementKind = YouProfilePlans::Replacement::Kind;

// Whether the block numbered `index` of `day` carries plan label `id`.
bool plansBlockHasLabel(const BlockLabels& blockLabels, const std::string& day, int index, std::int64_t id) {
  const auto dayLabels = blockLabels.find(day);
  if (dayLabels == blockLabels.end()) return false;
  const auto label = dayLabels->second.find(index);
  return label != dayLabels->second.end() && label->second == id;
}

std::string plansClaimID(const std::string& base, const std::optional<YouProfileClaimPlanLabel>& label,
                         const std::string& ending = {}) {
  std::string id = base;
  if (label) id += ".label." + std::to_string(label->id);
  return id + ending;
}

Blocks plansJoinedBlocks(const Blocks& a, const Blocks& b) {
  Blocks joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  return joined;
}

bool plansPartsClose(double a, double b) {
  return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 0.1;
}

int plansSlippedCount(const Blocks& blocks) {
  int slipped = 0;
  for (const auto& block : blocks) {
    if (!YouProfilePlans::isKept(block)) ++slipped;
  }
  return slipped;
}

std::string plansSlipKey(const YouProfilePlans::Replacement& replacement) {
  switch (replacement.kind) {
    case PlansReplacementKind::meetingRanOver:
      return "meeting_ran_over";
    case PlansReplacementKind::otherMeeting:
      return "other_meeting";
    case PlansReplacementKind::stream:
    case PlansReplacementKind::otherWork:
      return "other_work";
    case PlansReplacementKind::messaging:
      return "messaging";
    case PlansReplacementKind::personal:
      return "personal";
    case PlansReplacementKind::nothingRecorded:
      break;
  }
  return "nothing_recorded";
}

// The scope's blocks of the older, newer and recent days.
struct PlansScopeBlocks {
  plans_shape::DayLists lists;
  Blocks older;
  Blocks newer;
  Blocks recent;
};

PlansScopeBlocks plansScopeBlocks(const YouProfileChapterClaimContext& context,
                                  const std::optional<YouProfileClaimPlanLabel>& label,
                                  const BlockLabels& blockLabels) {
  PlansScopeBlocks scope;
  scope.lists = plans_shape::dayLists(context);
  scope.older = scopeBlocks(scope.lists.older, label, blockLabels);
  scope.newer = scopeBlocks(scope.lists.newer, label, blockLabels);
  scope.recent = scopeBlocks(scope.lists.recent, label, blockLabels);
  return scope;
}

}  // namespace

Blocks scopeBlocks(const Days& days, const std::optional<YouProfileClaimPlanLabel>& label,
                   const BlockLabels& blockLabels) {
  Blocks blocks;
  for (const auto& day : days) {
    const auto& planned = day.chapter->plannedBlocks;
    for (std::size_t index = 0; index < planned.size(); ++index) {
      if (!YouProfilePlans::countsAsPlanned(planned[index])) continue;
      if (label && !plansBlockHasLabel(blockLabels, day.fact->day, static_cast<int>(index), label->id))
        continue;
      blocks.push_back(planned[index]);
    }
  }
  return blocks;
}

std::optional<YouProfileClaimPlanLabel> singleLabel(const Days& days, const BlockLabels& blockLabels,
                                                    const LabelNames& names) {
  std::optional<std::int64_t> only;
  for (const auto& day : days) {
    const auto& planned = day.chapter->plannedBlocks;
    const auto dayLabels = blockLabels.find(day.fact->day);
    for (std::size_t index = 0; index < planned.size(); ++index) {
      if (!YouProfilePlans::countsAsPlanned(planned[index])) continue;
      if (dayLabels == blockLabels.end()) return std::nullopt;
      const auto label = dayLabels->second.find(static_cast<int>(index));
      if (label == dayLabels->second.end()) return std::nullopt;
      if (only && *only != label->second) return std::nullopt;
      only = label->second;
    }
  }
  if (!only) return std::nullopt;
  const auto name = names.find(*only);
  if (name == names.end()) return std::nullopt;
  return YouProfileClaimPlanLabel{*only, name->second};
}

std::vector<YouProfileClaimPlanLabel> labels(const Days& days, const BlockLabels& blockLabels,
                                             const LabelNames& names) {
  std::set<std::int64_t> ids;
  for (const auto& day : days) {
    const auto dayLabels = blockLabels.find(day.fact->day);
    if (dayLabels == blockLabels.end()) continue;
    for (const auto& [index, id] : dayLabels->second) ids.insert(id);
  }
  std::vector<YouProfileClaimPlanLabel> result;
  for (const auto id : ids) {
    if (const auto name = names.find(id); name != names.end()) result.push_back({id, name->second});
  }
  return result;
}

std::optional<double> plannedPart(const Blocks& blocks) {
  if (blocks.empty()) return std::nullopt;
  std::int64_t onPlan = 0;
  std::int64_t planned = 0;
  for (const auto& block : blocks) {
    onPlan += block.onPlanMs;
    planned += block.plannedMs;
  }
  if (planned < 1) return std::nullopt;
  return static_cast<double>(onPlan) / static_cast<double>(planned);
}

std::optional<double> keptShare(const Blocks& blocks) {
  if (blocks.empty()) return std::nullopt;
  int kept = 0;
  for (const auto& block : blocks) {
    if (YouProfilePlans::isKept(block)) ++kept;
  }
  return static_cast<double>(kept) / static_cast<double>(blocks.size());
}

namespace {

std::pair<Blocks, Blocks> plansHalvesOfDay(const Blocks& blocks) {
  std::pair<Blocks, Blocks> halves;
  for (const auto& block : blocks)
    (YouProfilePlans::isMorning(block) ? halves.first : halves.second).push_back(block);
  return halves;
}

}  // namespace

std::optional<HalfOfDay> halfOfDay(const Blocks& blocks) {
  const auto [morning, afternoon] = plansHalvesOfDay(blocks);
  if (morning.size() < 5 || afternoon.size() < 5) return std::nullopt;
  const double morningKept = *keptShare(morning);
  const double afternoonKept = *keptShare(afternoon);
  if (!std::isfinite(morningKept) || !std::isfinite(afternoonKept) ||
      std::fabs(morningKept - afternoonKept) <= 0.1)
    return std::nullopt;
  return HalfOfDay{afternoonKept < morningKept, morningKept, afternoonKept};
}

YouProfileWindowMeasurement halfOfDayMeasurement(const Blocks& blocks) {
  const auto [morning, afternoon] = plansHalvesOfDay(blocks);
  return YouProfileWindowMeasurement{YouProfileWindowMeasurement::HalfOfDayHold{
      keptShare(morning).value_or(0), keptShare(afternoon).value_or(0)}};
}

std::optional<YouProfilePlans::Replacement> dominantReplacement(const Blocks& blocks, int minimum) {
  const int slipped = plansSlippedCount(blocks);
  if (slipped < minimum) return std::nullopt;
  std::map<YouProfilePlans::Replacement, int> counts;
  for (const auto& block : blocks) {
    if (YouProfilePlans::isKept(block)) continue;
    if (auto filled = YouProfilePlans::replacement(block, std::nullopt)) ++counts[*filled];
  }
  if (counts.empty()) return std::nullopt;
  int most = 0;
  for (const auto& [replacement, count] : counts) most = std::max(most, count);
  if (slipped > 2 * most) return std::nullopt;
  std::optional<YouProfilePlans::Replacement> leader;
  for (const auto& [replacement, count] : counts) {
    if (count != most) continue;
    if (leader) return std::nullopt;
    leader = replacement;
  }
  return leader;
}

std::optional<YouProfileObservation> plannedPartClaim(const YouProfileChapterClaimContext& context,
                                                      const std::optional<YouProfileClaimPlanLabel>& label,
                                                      const BlockLabels& blockLabels) {
  const auto scope = plansScopeBlocks(context, label, blockLabels);
  const std::string id = plansClaimID("plans.plannedPart", label);
  const int relevance = label ? 48 : 50;
  const int recentDays = static_cast<int>(scope.lists.recent.size());

  if (scope.older.size() >= 5 && scope.newer.size() >= 5) {
    const auto older = plannedPart(scope.older);
    const auto newer = plannedPart(scope.newer);
    const auto all = plannedPart(plansJoinedBlocks(scope.older, scope.newer));
    if (older && newer && plansPartsClose(*older, *newer) && all) {
      std::optional<YouProfileWindowMeasurement> measurement;
      bool held = false;
      if (scope.recent.size() >= 5) {
        const auto recent = plannedPart(scope.recent);
        held = recent && plansPartsClose(*recent, *all);
        measurement =
            YouProfileWindowMeasurement{YouProfileWindowMeasurement::PlannedPart{recent.value_or(0)}};
      }
      auto observation = plans_shape::recurringObservation(
          context, static_cast<int>(scope.lists.older.size()), static_cast<int>(scope.lists.newer.size()),
          plans_shape::ClaimFrame{
              id, YouProfileSectionID::plansAndGoals,
              YouProfileObservationFinding{YouProfilePlannedPart{*all, label}},
              "The part of planned blocks spent on the planned work, older half against newer half",
              YouProfileCalculation::consistentAcrossHalves, relevance},
          plans_shape::windowVariant(context, recentDays, std::move(measurement), held));
      if (observation) return observation;
    }
  }

  if (scope.recent.size() < 5) return std::nullopt;
  const auto recent = plannedPart(scope.recent);
  if (!recent) return std::nullopt;
  Days withBlocks;
  for (const auto& day : scope.lists.recent) {
    if (!scopeBlocks({day}, label, blockLabels).empty()) withBlocks.push_back(day);
  }
  return plans_shape::recentObservation(
      context, withBlocks,
      plans_shape::ClaimFrame{id, YouProfileSectionID::plansAndGoals,
                              YouProfileObservationFinding{YouProfilePlannedPart{*recent, label}},
                              "The part of planned blocks spent on the planned work over the last two weeks",
                              YouProfileCalculation::consistentAcrossHalves, relevance});
}

std::optional<YouProfileObservation> halfOfDayClaim(const YouProfileChapterClaimContext& context,
                                                    const std::optional<YouProfileClaimPlanLabel>& label,
                                                    const BlockLabels& blockLabels) {
  const auto scope = plansScopeBlocks(context, label, blockLabels);
  const auto older = halfOfDay(scope.older);
  const auto newer = halfOfDay(scope.newer);
  if (!older || !newer || older->morningHoldsBetter != newer->morningHoldsBetter) return std::nullopt;
  const auto all = halfOfDay(plansJoinedBlocks(scope.older, scope.newer));
  if (!all || all->morningHoldsBetter != older->morningHoldsBetter) return std::nullopt;

  std::optional<YouProfileWindowMeasurement> measurement;
  bool held = false;
  if (scope.recent.size() > 9) {
    const auto recent = halfOfDay(scope.recent);
    held = recent && recent->morningHoldsBetter == all->morningHoldsBetter;
    measurement = halfOfDayMeasurement(scope.recent);
  }
  return plans_shape::recurringObservation(
      context, static_cast<int>(scope.lists.older.size()), static_cast<int>(scope.lists.newer.size()),
      plans_shape::ClaimFrame{
          plansClaimID("plans.halfOfDay", label, all->morningHoldsBetter ? ".morning" : ".afternoon"),
          YouProfileSectionID::plansAndGoals,
          YouProfileObservationFinding{
              YouProfileHalfOfDayHold{all->morningHoldsBetter, all->morningKept, all->afternoonKept, label}},
          "How often morning and afternoon blocks were kept, in the older half and again in the newer half",
          YouProfileCalculation::morningVersusAfternoonBlocks, label ? 43 : 45},
      plans_shape::windowVariant(context, static_cast<int>(scope.lists.recent.size()), std::move(measurement),
                                 held));
}

std::optional<YouProfileObservation> slipClaim(const YouProfileChapterClaimContext& context,
                                               const std::optional<YouProfileClaimPlanLabel>& label,
                                               const BlockLabels& blockLabels) {
  const auto scope = plansScopeBlocks(context, label, blockLabels);
  const auto older = dominantReplacement(scope.older, 5);
  const auto newer = dominantReplacement(scope.newer, 5);
  if (!older || !newer || *older != *newer) return std::nullopt;
  const auto& replacement = *older;

  std::optional<YouProfileWindowMeasurement> measurement;
  bool held = false;
  if (plansSlippedCount(scope.recent) >= 3) {
    held = dominantReplacement(scope.recent, 1) == replacement;
    measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::SlipReplacement{replacement}};
  }
  return plans_shape::recurringObservation(
      context, static_cast<int>(scope.lists.older.size()), static_cast<int>(scope.lists.newer.size()),
      plans_shape::ClaimFrame{
          plansClaimID("plans.slip", label, "." + plansSlipKey(replacement)),
          YouProfileSectionID::plansAndGoals,
          YouProfileObservationFinding{YouProfileSlipReplacement{replacement, label}},
          "What was recorded during planned blocks that slipped, older half against newer half",
          YouProfileCalculation::consistentAcrossHalves, label ? 38 : 40},
      plans_shape::windowVariant(context, static_cast<int>(scope.lists.recent.size()), std::move(measurement),
                                 held));
}

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context,
                                                const BlockLabels& blockLabels, const LabelNames& names) {
  std::vector<std::optional<YouProfileClaimPlanLabel>> scopes;
  {
    // The days are copied here for the scopes alone, and gone before each
    // claim copies them again: over a long history the copies of every day's
    // chapter material would otherwise stand side by side.
    const auto lists = plans_shape::dayLists(context);
    Days all = lists.both();
    all.insert(all.end(), lists.recent.begin(), lists.recent.end());
    if (auto single = singleLabel(all, blockLabels, names)) {
      scopes.emplace_back(std::move(single));
    } else {
      scopes.emplace_back(std::nullopt);
      for (auto& label : labels(all, blockLabels, names)) scopes.emplace_back(std::move(label));
    }
  }

  std::vector<YouProfileObservation> result;
  for (const auto& scope : scopes) {
    if (auto claim = plannedPartClaim(context, scope, blockLabels)) result.push_back(std::move(*claim));
    if (auto claim = halfOfDayClaim(context, scope, blockLabels)) result.push_back(std::move(*claim));
    if (auto claim = slipClaim(context, scope, blockLabels)) result.push_back(std::move(*claim));
  }
  return result;
}

}  // namespace orlune::YouProfilePlansClaims
