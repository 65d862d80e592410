#include "model/streams/stream_upsert.h"

#include <algorithm>

#include "database/sql/connection.h"
#include "model/streams/stream_edit.h"

namespace orlune::linker {

AnchorStreamIDs upsertStreams(const std::vector<GroupPlan>& plans, const BlockIndex& blocks, std::int64_t now,
                              Connection& db) {
  AnchorStreamIDs ids;
  const std::int64_t activeSince = now - kDormancyAgeMs;
  for (const auto& plan : plans) {
    std::int64_t lastEvidence = 0;
    for (const auto& member : plan.members)
      lastEvidence = std::max(lastEvidence, blocks.lastEndOf(member.id).value_or(0));
    db.runWith(
        "INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts, status)\n"
        "VALUES (?, ?, ?, ?, CASE WHEN ?4 >= ?5 THEN 'active' ELSE 'dormant' END)\n"
        "ON CONFLICT(anchor_key) DO UPDATE SET\n"
        "    last_evidence_ts = MAX(streams.last_evidence_ts, excluded.last_evidence_ts),\n"
        "    name = CASE WHEN streams.named_by = 'auto' THEN excluded.name ELSE streams.name END,\n"
        "    status = CASE WHEN MAX(streams.last_evidence_ts, excluded.last_evidence_ts) >= ?5\n"
        "                  THEN 'active' ELSE 'dormant' END\n"
        // A row that would stay as it is is not written again.
        "WHERE streams.last_evidence_ts < excluded.last_evidence_ts\n"
        "   OR (streams.named_by = 'auto' AND streams.name IS NOT excluded.name)\n"
        "   OR streams.status IS NOT CASE WHEN MAX(streams.last_evidence_ts, excluded.last_evidence_ts) >= "
        "?5\n"
        "                                 THEN 'active' ELSE 'dormant' END",
        plan.anchor, plan.displayName, now, lastEvidence, activeSince);
    const auto id = db.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(plan.anchor));
    if (!id) continue;
    ids[plan.anchor] = *id;
    for (const auto& member : plan.members) {
      db.runWith(
          "INSERT INTO stream_membership\n"
          "    (stream_id, thing_id, evidence, last_supported_ts)\n"
          "VALUES (?, ?, ?, ?)\n"
          "ON CONFLICT(stream_id, thing_id) DO UPDATE SET\n"
          "    evidence = excluded.evidence,\n"
          "    last_supported_ts = excluded.last_supported_ts\n"
          "WHERE stream_membership.evidence IS NOT excluded.evidence\n"
          "   OR stream_membership.last_supported_ts IS NOT excluded.last_supported_ts",
          *id, member.id, rawValue(member.evidence), blocks.lastEndOf(member.id).value_or(0));
    }
  }
  return ids;
}

void markDormantStreams(const std::set<std::string>& planAnchors, std::int64_t now, Connection& db) {
  struct DormantCandidate {
    std::int64_t id;
    std::string anchor;
  };
  std::vector<DormantCandidate> going;
  db.forEach("SELECT id, anchor_key, status FROM streams ORDER BY id", {}, [&](const Row& row) {
    bool wrongType = false;
    const auto id = row.int64IfInteger("id", wrongType);
    const auto anchor = row.textViewIfText("anchor_key", wrongType);
    const auto status = row.textViewIfText("status", wrongType);
    if (!id || !anchor) return;
    if (status && *status == "dormant") return;
    if (planAnchors.contains(std::string(*anchor))) return;
    going.push_back({*id, std::string(*anchor)});
  });
  for (const auto& stream : going) {
    db.runWith("UPDATE streams SET status = ? WHERE id = ?", "dormant", stream.id);
    StreamEdit::insert(db, stream.id, stream.anchor, StreamEditKind::dormant, std::nullopt, std::nullopt,
                       std::nullopt, now);
  }
}

}  // namespace orlune::linker
