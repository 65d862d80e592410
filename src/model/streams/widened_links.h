#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/streams/continuity_runs.h"
#include "model/streams/copy_edge.h"
#include "model/streams/group_plans.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/stream_upsert.h"
#include "model/streams/widened_link.h"

namespace orlune::linker {

// Thing id → the plan anchors that list it.
using AnchorsByThing = std::unordered_map<std::int64_t, std::set<std::string>>;
// Plan anchor → the continuity runs of all its members' spans, in order.
using RunsByAnchor = std::map<std::string, std::vector<ContinuityRuns::Run>>;
// The same runs by their bounds only: all that co-occurrence asks of them.
using RunBoundsByAnchor = std::map<std::string, std::vector<ContinuityRuns::RunBounds>>;
// Thing id → the continuity runs of its own spans, for the things no plan
// lists.
using RunsByThing = std::map<std::int64_t, std::vector<ContinuityRuns::Run>>;
// Plan anchor → the context keys of its members' blocks, distinct and
// ascending.
using ContextKeysByAnchor = std::map<std::string, std::vector<ContextKeyID>>;

// A hole of at most this many milliseconds between a span and a run still
// ties them when the two share a site or application.
inline constexpr std::int64_t kWideningNearGapMs = 3'600'000;
// The days of co-occurrence a link needs.
inline constexpr std::size_t kCoOccurrenceDays = 3;

// Links the unlinked end of each copy edge between a planned and an
// unplanned thing to every anchor of the planned end, for the unplanned
// thing's run around the edge. `blocks` names the days.
std::vector<WidenedLink> widenByCopyEdges(const std::vector<CopyEdge>& edges,
                                          const AnchorsByThing& anchorsByThing,
                                          const RunsByThing& runsByUnlinkedThing, const BlockIndex& blocks);

// Links each unplanned thing to the one anchor whose runs it shares the most
// days with (at least three), once per run of it that qualifies: first the
// things that co-occur with an anchor lend their sites and applications to
// it, then spans within an hour of an anchor's runs qualify too when the
// two share one. Runs are found through one start-sorted array of every
// anchor's runs, searched by time, not by comparing every pair.
std::vector<WidenedLink> widenByCoOccurrence(const RunsByAnchor& runsByAnchor,
                                             const RunsByThing& runsByUnlinkedThing, const BlockIndex& blocks,
                                             const ContextKeysByAnchor& contextKeysByAnchor,
                                             const AnchorStreamIDs& anchorStreamIDs,
                                             const UnlinkedPairs& unlinked);

// Both passes over every thing of the block index that no plan lists (none
// of `anchorsByThing`), as the relink runs them: the copy-edge links in
// edge order, then the co-occurrence links in thing order, exactly as
// widenByCopyEdges and widenByCoOccurrence give them for the runs of those
// things against `allSpans`. The runs are worked out thing by thing on a
// few threads and kept only as the things' sorted spans, never as a map of
// copies. `allSpans` is let go once the runs are found, before the links
// are made.
std::vector<WidenedLink> widenUnplannedThings(const std::vector<CopyEdge>& edges,
                                              const AnchorsByThing& anchorsByThing,
                                              const RunBoundsByAnchor& runsByAnchor,
                                              const ContextKeysByAnchor& contextKeysByAnchor,
                                              const BlockIndex& blocks, ContinuityContext allSpans,
                                              const AnchorStreamIDs& anchorStreamIDs,
                                              const UnlinkedPairs& unlinked);

// Removes the links of unlinked pairs, keeping the order of the rest.
void dropUnlinkedLinks(std::vector<WidenedLink>& links, const UnlinkedPairs& unlinked);

// For each thing, keeps only the links to its best anchor: most distinct
// days, then copy edges before co-occurrence, then the smaller stream id
// (none last), then the anchor key first in order. The others are dropped
// from `links` in place, the kept ones left in their order.
std::vector<WidenedLink> keepOneStreamPerThing(std::vector<WidenedLink> links,
                                               const AnchorStreamIDs& anchorStreamIDs);

}  // namespace orlune::linker
