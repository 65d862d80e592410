#include "model/streams/group_plans.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "base/json_text.h"
#include "database/sql/connection.h"
#include "model/streams/unlink_constraint.h"
#include "things/slug.h"

namespace orlune {

std::size_t UnlinkedPairHash::operator()(const UnlinkedPair& pair) const noexcept {
  const std::size_t a = std::hash<std::string>{}(pair.anchor);
  const std::size_t b = std::hash<std::int64_t>{}(pair.thingID);
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

namespace linker {

UnlinkedPairs unlinkedPairs(const AnchorChains& finalChains, Connection& db) {
  std::vector<UnlinkConstraint> open;
  for (auto& constraint : UnlinkConstraint::fetchAll(db)) {
    if (constraint.isOpen()) open.push_back(std::move(constraint));
  }
  UnlinkedPairs pairs;
  if (open.empty()) return pairs;
  std::set<std::string> keys;
  for (const auto& constraint : open) keys.insert(constraint.thingKey);
  // The keys go in as one JSON array, whatever their number.
  std::unordered_map<std::string, std::int64_t> idByKey;
  db.forEach(
      "SELECT id, identity_key FROM things\n"
      "WHERE identity_key IN (SELECT value FROM json_each(?))",
      sqlArguments(encodeCompactStringArray(std::vector<std::string>(keys.begin(), keys.end()))),
      [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        auto key = row.optionalText("identity_key");
        if (id && key) idByKey.emplace(std::move(*key), *id);
      });
  for (const auto& constraint : open) {
    auto it = idByKey.find(constraint.thingKey);
    if (it == idByKey.end()) continue;
    pairs.insert(UnlinkedPair{canonicalAnchor(finalChains, constraint.anchor), it->second});
  }
  return pairs;
}

QualifiedAnchors dropUnlinkedMembers(QualifiedAnchors qualified, const UnlinkedPairs& unlinked) {
  if (unlinked.empty()) return qualified;
  for (auto& [anchor, things] : qualified) {
    std::erase_if(things, [&](const AnchoredThing& thing) {
      return unlinked.contains(UnlinkedPair{anchor, thing.id});
    });
  }
  return qualified;
}

WordMatchReasons wordMatchReasons(const std::vector<ConfirmedPair>& confirmed) {
  WordMatchReasons reasons;
  auto store = [&](const std::string& anchor, const std::string& token, const std::string& partner) {
    auto [it, inserted] = reasons.try_emplace(anchor, token, partner);
    if (!inserted && token < it->second.first) it->second = {token, partner};
  };
  for (const auto& pair : confirmed) {
    store(pair.first, pair.token, pair.second);
    store(pair.second, pair.token, pair.first);
  }
  return reasons;
}

WordMatchEvidence wordMatchEvidence(const std::string& token, const std::string& x, const std::string& y) {
  std::string text = "token:" + token + " anchors:" + std::min(x, y) + "," + std::max(x, y);
  try {
    // Each part on its own, then the whole text: a part must pass the check
    // whatever label it is stored behind.
    validateMembershipEvidence(token);
    validateMembershipEvidence(x);
    validateMembershipEvidence(y);
    validateMembershipEvidence(text);
  } catch (const MembershipEvidenceFailure& failure) {
    return WordMatchEvidence{std::nullopt, failure.error()};
  }
  return WordMatchEvidence{std::move(text), std::nullopt};
}

std::string planDisplayName(const std::string& anchor, const std::vector<AnchoredThing>& things) {
  const std::string* firstRoot = nullptr;
  for (const auto& thing : things) {
    if (!thing.projectRoot) continue;
    if (!firstRoot) firstRoot = &*thing.projectRoot;
    if (slug(*thing.projectRoot) == anchor) return *thing.projectRoot;
  }
  return firstRoot ? *firstRoot : anchor;
}

GroupPlans groupPlans(const QualifiedAnchors& qualified, const AnchorChains& pinChains,
                      const AnchorChains& finalChains, const WordMatchReasons& reasons) {
  GroupPlans out;
  for (const auto& [anchor, things] : qualified) {
    GroupPlan plan{anchor, planDisplayName(anchor, things), {}};
    plan.members.reserve(things.size());
    for (const auto& thing : things) {
      std::vector<std::string> reach;
      bool carriesAnchor = false;
      for (const auto& own : thing.anchors) {
        const std::string& pinned = canonicalAnchor(pinChains, own);
        if (canonicalAnchor(finalChains, pinned) != anchor) continue;
        reach.push_back(pinned);
        if (pinned == anchor) carriesAnchor = true;
      }
      if (carriesAnchor) {
        plan.members.push_back({thing.id, MembershipEvidenceMethod::anchor});
        continue;
      }
      plan.members.push_back({thing.id, MembershipEvidenceMethod::wordMatch});
      const std::string x = reach.empty() ? anchor : *std::min_element(reach.begin(), reach.end());
      auto reason = reasons.find(x);
      const std::string& token = reason == reasons.end() ? anchor : reason->second.first;
      const std::string& partner = reason == reasons.end() ? anchor : reason->second.second;
      auto evidence = wordMatchEvidence(token, x, partner);
      if (evidence.text) {
        out.grades.push_back(WordMatchGrade{anchor, thing.id, std::move(*evidence.text)});
      } else {
        out.refusedGrades.push_back(*evidence.refused);
      }
    }
    out.plans.push_back(std::move(plan));
  }
  return out;
}

}  // namespace linker
}  // namespace orlune
