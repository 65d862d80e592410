#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "model/streams/group_plans.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/stream_upsert.h"
#include "model/streams/widened_link.h"

namespace orlune {

class Connection;

namespace linker {

// The memberships a relink supports; only the prune reads it.
using MembershipKeepSet = std::set<MembershipKey>;

// Writes one evidence row per word-match grade (in the order given) and per
// widened link (by anchor, thing, interval start, ts), skipping those whose
// anchor has no stream; grades join the keep set. Every text passes the
// evidence check first. Throws MembershipEvidenceFailure (a refused text,
// or a link with exactly one bound) or the database error.
void writeEvidence(const std::vector<WordMatchGrade>& grades, const std::vector<WidenedLink>& links,
                   const AnchorStreamIDs& anchorStreamIDs, const BlockIndex& blocks, MembershipKeepSet& keep,
                   Connection& db);

// How the evidence rows reach the table.
enum class EvidenceRewrite {
  // Every row inserted afresh: the table was emptied first.
  insertAll,
  // Only what differs: rows already stored as they are stay (with their
  // ids), the others are deleted and the missing ones inserted, so that the
  // table holds exactly the rows insertAll would write.
  changesOnly,
};

// The same rows as writeEvidence, written as `rewrite` says; with
// changesOnly the table need not have been emptied.
void writeEvidence(const std::vector<WordMatchGrade>& grades, const std::vector<WidenedLink>& links,
                   const AnchorStreamIDs& anchorStreamIDs, const BlockIndex& blocks, MembershipKeepSet& keep,
                   EvidenceRewrite rewrite, Connection& db);

// One membership per (stream, thing) of the widened links: a copy edge wins
// the method over any other, the support time is the latest ts. A stored
// anchor membership keeps its method and only gains a later time. Throws
// the database error.
void upsertWidenedMemberships(const std::vector<WidenedLink>& links, const AnchorStreamIDs& anchorStreamIDs,
                              MembershipKeepSet& keep, Connection& db);

// Deletes the anchor, word-match, copy-edge and co-occurrence memberships
// outside the keep set; any other (a "sieve" membership) stays. Throws the
// database error.
void pruneMemberships(const MembershipKeepSet& keep, Connection& db);

}  // namespace linker
}  // namespace orlune
