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

// Makes the evidence table hold one row per word-match grade and per
// widened link (by anchor, thing, interval start, ts), skipping those whose
// anchor has no stream; grades join the keep set. Every text passes the
// evidence check first. Only what differs is written: a row already stored
// as it is stays (with its id), the others are deleted and the missing ones
// inserted, in that order. Throws MembershipEvidenceFailure (a refused
// text, or a link with exactly one bound) or the database error.
void writeEvidence(const std::vector<WordMatchGrade>& grades, const std::vector<WidenedLink>& links,
                   const AnchorStreamIDs& anchorStreamIDs, const BlockIndex& blocks, MembershipKeepSet& keep,
                   Connection& db);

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
