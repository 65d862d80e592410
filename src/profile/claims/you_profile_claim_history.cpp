#include "profile/claims/you_profile_claim_history.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/calendar.h"
#include "profile/claims/you_profile_claim_templates.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_observation_finding.h"

namespace orlune {

std::string_view youProfileClaimHistoryStateText(YouProfileClaimHistoryRow::State state) {
  switch (state) {
    case YouProfileClaimHistoryRow::State::current:
      return "current";
    case YouProfileClaimHistoryRow::State::earlier:
      return "earlier";
    case YouProfileClaimHistoryRow::State::closed:
      return "closed";
  }
  return "current";
}

std::optional<YouProfileClaimHistoryRow::State> youProfileClaimHistoryStateFromText(std::string_view text) {
  if (text == "current") return YouProfileClaimHistoryRow::State::current;
  if (text == "earlier") return YouProfileClaimHistoryRow::State::earlier;
  if (text == "closed") return YouProfileClaimHistoryRow::State::closed;
  return std::nullopt;
}

namespace YouProfileClaimHistory {
namespace {

using HistoryState = YouProfileClaimHistoryRow::State;
constexpr std::size_t kEarlierClaimsLimit = 3;
constexpr std::int64_t kEarlierClaimsMinimumWeeks = 2;

const std::string& historyMinText(const std::string& a, const std::string& b) { return b < a ? b : a; }
const std::string& historyMaxText(const std::string& a, const std::string& b) { return a < b ? b : a; }

YouProfileSectionID historyEffectiveSection(const YouProfileClaimHistoryRow& row) {
  return row.family == "scheduleDeviation" ? YouProfileSectionID::workingTime : row.section;
}

}  // namespace

const std::map<std::string, std::int64_t, std::less<>>& familyVersions() {
  static const std::map<std::string, std::int64_t, std::less<>> table = [] {
    std::map<std::string, std::int64_t, std::less<>> built;
    for (std::size_t index = 0; index < kYouProfileFindingKindCount; ++index) {
      const auto kind = static_cast<YouProfileFindingKind>(index);
      built.emplace(std::string(youProfileFindingKindText(kind)), youProfileFindingFamilyVersion(kind));
    }
    return built;
  }();
  return table;
}

std::vector<YouProfileClaimHistoryRow> reconcile(const std::vector<YouProfileClaimHistoryRow>& stored,
                                                 const std::vector<YouProfileObservation>& observations,
                                                 const std::optional<std::string>& latestCompletedWeek,
                                                 const Calendar& calendar) {
  const auto& versions = familyVersions();
  std::map<Key, YouProfileClaimHistoryRow> indexed;
  for (const auto& row : stored) {
    auto copy = row;
    if (copy.state != HistoryState::closed) {
      const auto version = versions.find(copy.family);
      if (version == versions.end() || version->second != copy.familyVersion)
        copy.state = HistoryState::closed;
    }
    indexed.insert_or_assign(keyOf(copy), std::move(copy));
  }

  if (latestCompletedWeek) {
    const std::string& latest = *latestCompletedWeek;
    std::set<Key> seen;
    for (const auto& observation : observations) {
      if (observation.tier != YouProfileClaimTier::recurring) continue;
      auto made = you_profile_claim_template::make(observation.finding);
      const auto version = versions.find(made.family);
      if (version == versions.end()) continue;
      Key key{observation.id, version->second};
      seen.insert(key);
      const auto& tenure = observation.tenure;
      const std::string firstWeek = you_profile_engine::weekStartDay(tenure.since, calendar).value_or(latest);
      if (const auto found = indexed.find(key); found != indexed.end()) {
        auto& row = found->second;
        row.state = HistoryState::current;
        row.heldSince = historyMinText(row.heldSince, tenure.since);
        row.heldThrough = historyMaxText(row.heldThrough, tenure.through);
        row.firstWeek = historyMinText(row.firstWeek, firstWeek);
        row.lastWeek = historyMaxText(row.lastWeek, latest);
        row.weeksHeld = std::max<std::int64_t>(row.weeksHeld, tenure.weeksHeld);
        row.claimTemplate = std::move(made.claimTemplate);
      } else {
        YouProfileClaimHistoryRow row;
        row.claimID = observation.id;
        row.familyVersion = version->second;
        row.family = std::move(made.family);
        row.section = observation.section;
        row.state = HistoryState::current;
        row.heldSince = tenure.since;
        row.heldThrough = tenure.through;
        row.firstWeek = firstWeek;
        row.lastWeek = latest;
        row.weeksHeld = std::max<std::int64_t>(tenure.weeksHeld, 1);
        row.claimTemplate = std::move(made.claimTemplate);
        indexed.emplace(std::move(key), std::move(row));
      }
    }
    for (auto& [key, row] : indexed) {
      if (row.state == HistoryState::current && !seen.contains(key) && row.lastWeek < latest) {
        row.state = HistoryState::earlier;
      }
    }
  }

  std::vector<YouProfileClaimHistoryRow> out;
  out.reserve(indexed.size());
  for (auto& entry : indexed) out.push_back(std::move(entry.second));
  return out;
}

std::vector<YouProfileClaimHistoryRow> earlierClaims(YouProfileSectionID section,
                                                     const std::vector<YouProfileClaimHistoryRow>& rows) {
  std::set<std::string, std::less<>> currentIDs;
  for (const auto& row : rows) {
    if (row.state == HistoryState::current) currentIDs.insert(row.claimID);
  }
  std::vector<const YouProfileClaimHistoryRow*> candidates;
  for (const auto& row : rows) {
    if (historyEffectiveSection(row) != section) continue;
    if (row.state == HistoryState::current) continue;
    if (row.weeksHeld < kEarlierClaimsMinimumWeeks) continue;
    if (currentIDs.contains(row.claimID)) continue;
    candidates.push_back(&row);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const YouProfileClaimHistoryRow* a, const YouProfileClaimHistoryRow* b) {
                     if (a->heldThrough != b->heldThrough) return a->heldThrough > b->heldThrough;
                     if (a->familyVersion != b->familyVersion) return a->familyVersion > b->familyVersion;
                     return a->claimID < b->claimID;
                   });
  std::vector<YouProfileClaimHistoryRow> out;
  std::set<std::string, std::less<>> kept;
  for (const auto* row : candidates) {
    if (out.size() >= kEarlierClaimsLimit) break;
    if (!kept.insert(row->claimID).second) continue;
    out.push_back(*row);
  }
  return out;
}

}  // namespace YouProfileClaimHistory
}  // namespace orlune
