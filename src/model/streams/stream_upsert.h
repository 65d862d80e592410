#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/streams/group_plans.h"
#include "model/streams/linker_inputs.h"

namespace orlune {

class Connection;

namespace linker {

// A stream whose latest evidence is older than this (28 days) is dormant.
inline constexpr std::int64_t kDormancyAgeMs = 2'419'200'000;

// Anchor key → stream id.
using AnchorStreamIDs = std::map<std::string, std::int64_t>;

// Makes every plan an up-to-date streams row (ascending anchor) and writes
// its members. A name the user gave is kept. `last_evidence_ts` means one
// thing everywhere: the latest end of a block the stream owns, here the
// latest end among the plan members' blocks (never lowered by a relink);
// the status follows from it by the same 28-day rule as the weekly update,
// so a relink and the weekly update never undo each other. A stream revived
// this way gets no stream edit. Returns the stream id of every plan whose
// row was found. Throws the database error.
AnchorStreamIDs upsertStreams(const std::vector<GroupPlan>& plans, const BlockIndex& blocks, std::int64_t now,
                              Connection& db);

// Files every stream without a plan that is not dormant yet as dormant,
// with one "dormant" stream edit each. Throws the database error.
void markDormantStreams(const std::set<std::string>& planAnchors, std::int64_t now, Connection& db);

}  // namespace linker
}  // namespace orlune
