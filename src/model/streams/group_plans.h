#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/evidence/membership_evidence_validator.h"
#include "database/records/membership_evidence_method.h"
#include "model/streams/anchor_chains.h"
#include "model/streams/word_match.h"

namespace orlune {

class Connection;

// A thing the user took out of the stream of a canonical anchor.
struct UnlinkedPair {
  std::string anchor;
  std::int64_t thingID = 0;
  bool operator==(const UnlinkedPair&) const = default;
};

struct UnlinkedPairHash {
  std::size_t operator()(const UnlinkedPair& pair) const noexcept;
};

using UnlinkedPairs = std::unordered_set<UnlinkedPair, UnlinkedPairHash>;

// The word-match evidence of one plan member.
struct WordMatchGrade {
  std::string anchor;
  std::int64_t thingID = 0;
  std::string evidence;
  bool operator==(const WordMatchGrade&) const = default;
};

// A stream-to-be: its anchor, proposed name and members, each joined by
// anchor or by word match.
struct GroupPlan {
  struct Member {
    std::int64_t id = 0;
    MembershipEvidenceMethod evidence = MembershipEvidenceMethod::anchor;
    bool operator==(const Member&) const = default;
  };
  std::string anchor;
  std::string displayName;
  std::vector<Member> members;
  bool operator==(const GroupPlan&) const = default;
};

namespace linker {

// Anchor → (token, partner anchor) of its best confirmed pair.
using WordMatchReasons = std::map<std::string, std::pair<std::string, std::string>>;

struct GroupPlans {
  std::vector<GroupPlan> plans;
  std::vector<WordMatchGrade> grades;
  // Grades left out because their evidence text was refused (a token that
  // reads as a commit hash or a domain, say); their members still join.
  std::vector<MembershipEvidenceError> refusedGrades;
  bool operator==(const GroupPlans&) const = default;
};

// The open unlink constraints whose thing still exists, under the canonical
// anchors of the final chains. Throws the database error.
UnlinkedPairs unlinkedPairs(const AnchorChains& finalChains, Connection& db);

QualifiedAnchors dropUnlinkedMembers(QualifiedAnchors qualified, const UnlinkedPairs& unlinked);

WordMatchReasons wordMatchReasons(const std::vector<ConfirmedPair>& confirmed);

// "token:<token> anchors:<a>,<b>" with the anchors in ascending order, or the
// evidence check's error when the token, either anchor or the whole text may
// not be stored as evidence.
struct WordMatchEvidence {
  std::optional<std::string> text;
  std::optional<MembershipEvidenceError> refused;
};
WordMatchEvidence wordMatchEvidence(const std::string& token, const std::string& x, const std::string& y);

// The display name of a plan: the first project root whose slug is the
// anchor, else the first project root, else the anchor.
std::string planDisplayName(const std::string& anchor, const std::vector<AnchoredThing>& things);

// One plan per qualified anchor, in ascending anchor order.
GroupPlans groupPlans(const QualifiedAnchors& qualified, const AnchorChains& pinChains,
                      const AnchorChains& finalChains, const WordMatchReasons& reasons);

}  // namespace linker
}  // namespace orlune
