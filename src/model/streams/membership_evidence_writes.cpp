#include "model/streams/membership_evidence_writes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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

namespace {

// One evidence row as the table stores it, without its id.
struct EvidenceRow {
  std::int64_t streamID = 0;
  std::int64_t thingID = 0;
  std::string method;
  std::optional<std::int64_t> intervalStart;
  std::optional<std::int64_t> intervalEnd;
  std::string evidence;
  std::int64_t ts = 0;
  auto operator<=>(const EvidenceRow&) const = default;
};

// The rows of the grades and links, in the order they are inserted.
std::vector<EvidenceRow> evidenceRowsOf(const std::vector<WordMatchGrade>& grades,
                                        const std::vector<WidenedLink>& links,
                                        const AnchorStreamIDs& anchorStreamIDs, const BlockIndex& blocks,
                                        MembershipKeepSet& keep) {
  std::vector<EvidenceRow> rows;
  rows.reserve(grades.size() + links.size());
  for (const auto& grade : grades) {
    const auto stream = anchorStreamIDs.find(grade.anchor);
    if (stream == anchorStreamIDs.end()) continue;
    keep.insert(MembershipKey{stream->second, grade.thingID});
    validateMembershipEvidence(grade.evidence);
    rows.push_back(EvidenceRow{stream->second, grade.thingID,
                               std::string(rawValue(MembershipEvidenceMethod::wordMatch)), std::nullopt,
                               std::nullopt, grade.evidence, blocks.lastEndOf(grade.thingID).value_or(0)});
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
    rows.push_back(EvidenceRow{stream->second, link->thingID, std::string(rawValue(link->method)),
                               link->intervalStart, link->intervalEnd, link->evidence, link->ts});
  }
  return rows;
}

void insertEvidenceRow(const EvidenceRow& row, Connection& db) {
  db.runWith(kInsertEvidenceSql, row.streamID, row.thingID, row.method, row.intervalStart, row.intervalEnd,
             row.evidence, row.ts);
}

// The stored rows by content, each with the ids that hold it.
std::map<EvidenceRow, std::vector<std::int64_t>> storedEvidenceRows(Connection& db) {
  std::map<EvidenceRow, std::vector<std::int64_t>> stored;
  db.forEach(
      "SELECT id, stream_id, thing_id, method, interval_start, interval_end, evidence, ts\n"
      "FROM stream_membership_evidence",
      {}, [&](const Row& row) {
        bool wrongType = false;
        const auto id = row.int64IfInteger(0, wrongType);
        if (!id) return;
        const auto stream = row.int64IfInteger(1, wrongType);
        const auto thing = row.int64IfInteger(2, wrongType);
        const auto method = row.textViewIfText(3, wrongType);
        const auto evidence = row.textViewIfText(6, wrongType);
        const auto ts = row.int64IfInteger(7, wrongType);
        EvidenceRow key{stream.value_or(0),
                        thing.value_or(0),
                        std::string(method.value_or("")),
                        row.int64IfInteger(4, wrongType),
                        row.int64IfInteger(5, wrongType),
                        std::string(evidence.value_or("")),
                        ts.value_or(0)};
        // A row stored with a value missing or of another type stays
        // unmatched and is replaced.
        if (wrongType || !stream || !thing || !method || !evidence || !ts) key.method = "\x01unmatched";
        stored[std::move(key)].push_back(*id);
      });
  return stored;
}

constexpr std::size_t kEvidenceDeleteChunk = 500;

// The replaceable methods, as the upsert's IN list names them.
bool isReplaceableMethod(std::string_view method) {
  for (auto replaceable : {MembershipEvidenceMethod::wordMatch, MembershipEvidenceMethod::copyEdge,
                           MembershipEvidenceMethod::coOccurrence}) {
    if (method == rawValue(replaceable)) return true;
  }
  return false;
}

// The keys of `memberships` whose stored row the widened upsert would leave
// as it is: a replaceable row that already holds the same method and time,
// or a row of another method whose time is not earlier than the link's.
template <class Memberships>
std::set<MembershipKey> unchangedMemberships(const Memberships& memberships, Connection& db) {
  std::set<MembershipKey> unchanged;
  db.forEach("SELECT stream_id, thing_id, evidence, last_supported_ts FROM stream_membership", {},
             [&](const Row& row) {
               bool wrongType = false;
               const auto stream = row.int64IfInteger(0, wrongType);
               const auto thing = row.int64IfInteger(1, wrongType);
               const auto evidence = row.textViewIfText(2, wrongType);
               const auto supported = row.int64IfInteger(3, wrongType);
               if (!stream || !thing || !evidence || !supported) return;
               const MembershipKey key{*stream, *thing};
               const auto found = memberships.find(key);
               if (found == memberships.end()) return;
               const bool same = isReplaceableMethod(*evidence)
                                     ? *evidence == rawValue(found->second.method) &&
                                           *supported == found->second.supportedTs
                                     : *supported >= found->second.supportedTs;
               if (same) unchanged.insert(unchanged.end(), key);
             });
  return unchanged;
}

}  // namespace

void writeEvidence(const std::vector<WordMatchGrade>& grades, const std::vector<WidenedLink>& links,
                   const AnchorStreamIDs& anchorStreamIDs, const BlockIndex& blocks, MembershipKeepSet& keep,
                   Connection& db) {
  const auto rows = evidenceRowsOf(grades, links, anchorStreamIDs, blocks, keep);
  auto stored = storedEvidenceRows(db);
  std::vector<const EvidenceRow*> missing;
  for (const auto& row : rows) {
    const auto found = stored.find(row);
    if (found == stored.end() || found->second.empty()) {
      missing.push_back(&row);
      continue;
    }
    found->second.pop_back();
  }
  std::vector<std::int64_t> gone;
  for (const auto& [row, ids] : stored) gone.insert(gone.end(), ids.begin(), ids.end());
  std::sort(gone.begin(), gone.end());
  for (std::size_t first = 0; first < gone.size(); first += kEvidenceDeleteChunk) {
    std::string list = "[";
    for (std::size_t i = first; i < std::min(gone.size(), first + kEvidenceDeleteChunk); ++i) {
      if (i != first) list += ',';
      list += std::to_string(gone[i]);
    }
    list += ']';
    db.runWith("DELETE FROM stream_membership_evidence WHERE id IN (SELECT value FROM json_each(?))", list);
  }
  for (const EvidenceRow* row : missing) insertEvidenceRow(*row, db);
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
  // The stored rows the upsert would leave as they are are not sent to it:
  // most of a relink's memberships are unchanged. A row whose evidence is
  // not text or whose time is not an integer always goes to the statement,
  // which decides for it as it does for every other row.
  const auto unchanged = unchangedMemberships(memberships, db);
  const std::string newEvidence =
      "CASE WHEN stream_membership.evidence IN (" + replaceableMethodsSql() +
      ")\n"
      "                    THEN excluded.evidence ELSE stream_membership.evidence END";
  const std::string newSupport =
      "CASE WHEN stream_membership.evidence IN (" + replaceableMethodsSql() +
      ")\n"
      "                    THEN excluded.last_supported_ts\n"
      "                    ELSE MAX(stream_membership.last_supported_ts, excluded.last_supported_ts) END";
  // A row that would stay as it is is not written again.
  const std::string sql =
      "INSERT INTO stream_membership\n"
      "    (stream_id, thing_id, evidence, last_supported_ts)\n"
      "VALUES (?, ?, ?, ?)\n"
      "ON CONFLICT(stream_id, thing_id) DO UPDATE SET\n"
      "    evidence = " +
      newEvidence + ",\n    last_supported_ts = " + newSupport +
      "\nWHERE stream_membership.evidence IS NOT " + newEvidence +
      "\n   OR stream_membership.last_supported_ts IS NOT " + newSupport;
  for (const auto& [key, membership] : memberships) {
    if (!unchanged.contains(key))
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
