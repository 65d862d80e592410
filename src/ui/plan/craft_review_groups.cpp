#include "ui/plan/craft_review_groups.h"

#include <algorithm>
#include <map>

#include "database/days/day_key.h"
#include "ui/plan/craft_review_texts.h"

namespace orlune {

namespace {

constexpr LocalizedString kCraftFocusOnlyTitle{"Protect a focus window", "Protect a focus window",
                                               "Craft review group title for a focus-only suggestion"};

std::string craftGroupKeyOf(const CraftProposalRow& proposal) {
  if (proposal.groupIndex) return "group-" + std::to_string(*proposal.groupIndex);
  return "proposal-" + std::to_string(proposal.id);
}

}  // namespace

CraftProposalChoice craftGroupChoice(const std::vector<const CraftReviewItem*>& items) {
  auto all = [&](auto&& predicate) {
    return std::all_of(items.begin(), items.end(),
                       [&](const CraftReviewItem* i) { return predicate(i->proposal.choice); });
  };
  auto any = [&](CraftProposalChoice choice) {
    return std::any_of(items.begin(), items.end(),
                       [&](const CraftReviewItem* i) { return i->proposal.choice == choice; });
  };
  if (all([](CraftProposalChoice c) { return c == CraftProposalChoice::agreed; }))
    return CraftProposalChoice::agreed;
  if (all([](CraftProposalChoice c) {
        return c == CraftProposalChoice::skipped || c == CraftProposalChoice::unavailable;
      })) {
    return any(CraftProposalChoice::skipped) ? CraftProposalChoice::skipped
                                             : CraftProposalChoice::unavailable;
  }
  return any(CraftProposalChoice::pending) ? CraftProposalChoice::pending : CraftProposalChoice::unavailable;
}

CraftReviewGroupModel makeCraftReviewGroup(std::string key, const std::vector<const CraftReviewItem*>& items,
                                           const Calendar& calendar, const Localizer& localizer,
                                           std::string_view timeLocale) {
  std::vector<const CraftReviewItem*> moves;
  const CraftReviewItem* hold = nullptr;
  for (const CraftReviewItem* item : items) {
    if (item->proposal.kind == CraftProposalKind::move) {
      moves.push_back(item);
    } else if (hold == nullptr) {
      hold = item;
    }
  }

  std::optional<std::int64_t> anchor;
  for (const CraftReviewItem* move : moves) {
    if (move->proposal.sourceStart && (!anchor || *move->proposal.sourceStart < *anchor)) {
      anchor = move->proposal.sourceStart;
    }
  }
  if (!anchor && hold != nullptr) anchor = hold->proposal.holdStart;
  const std::int64_t anchorInstant = anchor.value_or(0);

  CraftReviewGroupModel group;
  group.sourceDay = dayKey(anchorInstant, calendar);
  for (const CraftReviewItem* move : moves) {
    const CraftProposalRow& proposal = move->proposal;
    if (!proposal.sourceStart || !proposal.destinationStart) continue;
    CraftReviewMoveModel model;
    model.id = proposal.id;
    model.sourceDay = dayKey(*proposal.sourceStart, calendar);
    model.destinationDay = dayKey(*proposal.destinationStart, calendar);
    model.observation = move->moveObservation;
    model.routeText =
        craftRouteText(craftWeekdayAndMinute(*proposal.sourceStart, calendar),
                       craftWeekdayAndMinute(*proposal.destinationStart, calendar), localizer, timeLocale);
    group.moves.push_back(std::move(model));
  }
  if (hold != nullptr && hold->proposal.holdStart) {
    const CraftWeekdayAndMinute at = craftWeekdayAndMinute(*hold->proposal.holdStart, calendar);
    group.holdText = craftHoldSummary(at.weekday, at.minute, localizer, timeLocale);
  }

  const std::optional<CraftProposalEvidence>* evidence = nullptr;
  if (hold != nullptr && hold->evidence) evidence = &hold->evidence;
  for (std::size_t i = 0; evidence == nullptr && i < moves.size(); ++i) {
    if (moves[i]->evidence) evidence = &moves[i]->evidence;
  }
  group.evidenceText = craftEvidenceText(evidence != nullptr ? *evidence : std::nullopt, localizer);
  group.choice = craftGroupChoice(items);
  for (const CraftReviewItem* item : items) group.proposalIDs.push_back(item->proposal.id);
  for (const CraftReviewItem* move : moves) group.moveProposalIDs.push_back(move->proposal.id);
  group.title = group.moves.empty()
                    ? localizer.text(kCraftFocusOnlyTitle)
                    : craftGroupTitle(craftWeekdayAndMinute(anchorInstant, calendar).weekday, localizer);
  group.id = std::move(key);
  return group;
}

std::vector<CraftReviewGroupModel> craftReviewGroups(const CraftReviewSnapshot& snapshot,
                                                     const Calendar& calendar, const Localizer& localizer,
                                                     std::string_view timeLocale) {
  std::vector<const CraftReviewItem*> sorted;
  sorted.reserve(snapshot.items.size());
  for (const CraftReviewItem& item : snapshot.items) sorted.push_back(&item);
  std::stable_sort(sorted.begin(), sorted.end(), [](const CraftReviewItem* a, const CraftReviewItem* b) {
    if (a->proposal.sortIndex != b->proposal.sortIndex) return a->proposal.sortIndex < b->proposal.sortIndex;
    return a->proposal.id < b->proposal.id;
  });

  std::vector<std::pair<std::string, std::vector<const CraftReviewItem*>>> groups;
  std::map<std::string, std::size_t> groupIndexByKey;
  for (const CraftReviewItem* item : sorted) {
    std::string key = craftGroupKeyOf(item->proposal);
    const auto [at, inserted] = groupIndexByKey.emplace(key, groups.size());
    if (inserted) groups.push_back({std::move(key), {}});
    groups[at->second].second.push_back(item);
  }

  std::vector<CraftReviewGroupModel> models;
  models.reserve(groups.size());
  for (auto& [key, items] : groups) {
    models.push_back(makeCraftReviewGroup(std::move(key), items, calendar, localizer, timeLocale));
  }
  return models;
}

}  // namespace orlune
