#include "model/streams/membership_evidence_writes.h"

#include <algorithm>
#include <map>
#include <string>

#include "database/evidence/membership_evidence_validator.h"
#include "database/sql/connection.h"

namespace orlune::linker {

namespace {

// Built once from the fixed table of replaceable methods.
const std::string& replaceableMethodsSql() {
  static const std::string list = [] {
    std::string out;
    for (auto method : {MembershipEvidenceMethod::wordMatch, MembershipEvidenceMethod::copyEdge,
                        MembershipEvidenceMethod::coOccurrence}) {
      if (!out.empty()) out += ", ";
      out.append("'").append(rawValue(method)).append("'");
    }
    return out;
  }();
  return list;
}

const std::string& prunableMethodsSql() {
  static const std::string list =
      "'" + std::string(rawValue(MembershipEvidenceMethod::anchor)) + "', " + replaceableMethodsSql();
  return list;
}

constexpr std::string_view kInsertEvidenceSql =
    "INSERT INTO stream_membership_evidence\n"
    "    (stream_id, thing_id, method, interval_start, interval_end, evidence, ts)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?)";

}  // namespace

void writeEvidence(const std::vector<WordMatchGrade>& grades, const std::vector<WidenedLink>& links,
                   const AnchorStreamIDs& anchorStreamIDs, const BlockIndex& blocks, MembershipKeepSet& keep,
                   Connection& db) {
  for (const auto& grade : grades) {
    const auto stream = anchorStreamIDs.find(grade.anchor);
    if (stream == anchorStreamIDs.end()) continue;
    keep.insert(MembershipKey{stream->second, grade.thingID});
    validateMembershipEvidence(grade.evidence);
    db.runWith(kInsertEvidenceSql, stream->second, grade.thingID,
               rawValue(MembershipEvidenceMethod::wordMatch), nullptr, nullptr, grade.evidence,
               blocks.lastEndOf(grade.thingID).value_or(0));
  }
  std::vector<const WidenedLink*> sorted;
  sorted.reserve(links.size());
  for (const auto& link : links) sorted.push_back(&link);
  std::stable_sort(sorted.begin(), sorted.end(), [](const WidenedLink* a, const WidenedLink* b) {
    if (a->anchor != b->anchor) return a->anchor < b->anchor;
    if (a->thingID != b->thingID) return a->thingID < b->thingID;
    const auto startA = a->intervalStart.value_or(0);
    const auto startB = b->intervalStart.value_or(0);
    if (startA != startB) return startA < startB;
    return a->ts < b->ts;
  });
  for (const WidenedLink* link : sorted) {
    const auto stream = anchorStreamIDs.find(link->anchor);
    if (stream == anchorStreamIDs.end()) continue;
    if (link->intervalStart.has_value() != link->intervalEnd.has_value()) {
      throw MembershipEvidenceFailure(MembershipEvidenceError::halfOpenInterval);
    }
    validateMembershipEvidence(link->evidence);
    db.runWith(kInsertEvidenceSql, stream->second, link->thingID, rawValue(link->method), link->intervalStart,
               link->intervalEnd, link->evidence, link->ts);
  }
}

void upsertWidenedMemberships(const std::vector<WidenedLink>& links, const AnchorStreamIDs& anchorStreamIDs,
                              MembershipKeepSet& keep, Connection& db) {
  struct WidenedMembership {
    MembershipEvidenceMethod method;
    std::int64_t supportedTs;
  };
  std::map<MembershipKey, WidenedMembership> memberships;  // ascending by stream, then thing
  for (const auto& link : links) {
    const auto stream = anchorStreamIDs.find(link.anchor);
    if (stream == anchorStreamIDs.end()) continue;
    const MembershipKey key{stream->second, link.thingID};
    const auto [it, first] = memberships.try_emplace(key, WidenedMembership{link.method, link.ts});
    if (first) continue;
    if (link.method == MembershipEvidenceMethod::copyEdge)
      it->second.method = MembershipEvidenceMethod::copyEdge;
    it->second.supportedTs = std::max(it->second.supportedTs, link.ts);
  }
  if (memberships.empty()) return;
  const std::string sql =
      "INSERT INTO stream_membership\n"
      "    (stream_id, thing_id, evidence, last_supported_ts)\n"
      "VALUES (?, ?, ?, ?)\n"
      "ON CONFLICT(stream_id, thing_id) DO UPDATE SET\n"
      "    evidence = CASE WHEN stream_membership.evidence IN (" +
      replaceableMethodsSql() +
      ")\n"
      "                    THEN excluded.evidence ELSE stream_membership.evidence END,\n"
      "    last_supported_ts = CASE WHEN stream_membership.evidence IN (" +
      replaceableMethodsSql() +
      ")\n"
      "                    THEN excluded.last_supported_ts\n"
      "                    ELSE MAX(stream_membership.last_supported_ts, excluded.last_supported_ts) END";
  for (const auto& [key, membership] : memberships) {
    db.runWith(sql, key.streamID, key.thingID, rawValue(membership.method), membership.supportedTs);
    keep.insert(key);
  }
}

void pruneMemberships(const MembershipKeepSet& keep, Connection& db) {
  std::vector<MembershipKey> gone;
  db.forEach(
      "SELECT stream_id, thing_id FROM stream_membership\nWHERE evidence IN (" + prunableMethodsSql() + ")",
      {}, [&](const Row& row) {
        bool wrongType = false;
        const auto stream = row.int64IfInteger("stream_id", wrongType);
        const auto thing = row.int64IfInteger("thing_id", wrongType);
        if (!stream || !thing) return;
        const MembershipKey key{*stream, *thing};
        if (!keep.contains(key)) gone.push_back(key);
      });
  const std::string sql =
      "DELETE FROM stream_membership\nWHERE stream_id = ? AND thing_id = ? AND evidence IN (" +
      prunableMethodsSql() + ")";
  for (const auto& key : gone) db.runWith(sql, key.streamID, key.thingID);
}

}  // namespace orlune::linker
