#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/streams/anchor_chains.h"
#include "model/streams/continuity_runs.h"
#include "model/streams/copy_edge.h"
#include "model/streams/linker_inputs.h"

namespace orlune {

// Two qualified anchors that name the same work: they share a distinctive
// word and the user worked on them together.
struct ConfirmedPair {
  std::string first;  // the smaller anchor
  std::string second;
  std::string token;  // the smallest word that made the pair a candidate
  bool operator==(const ConfirmedPair&) const = default;
};

namespace linker {

// The pairs of qualified anchors that share a distinctive word (one no third
// qualified anchor has) or a joined form ("myproject" against "my-project"),
// confirmed by a copy edge between their things in either direction or else
// by interleaved work. In scan order: by first anchor, then second.
std::vector<ConfirmedPair> confirmWordMatches(const QualifiedAnchors& qualified, const BlockIndex& blocks,
                                              const ContinuityContext& context,
                                              const std::vector<CopyEdge>& copyEdges);

// Whether, within one bridged stretch of activity, a span of one side is
// followed in start order by a span of the other.
bool interleaves(const std::vector<ContinuityRuns::Span>& first,
                 const std::vector<ContinuityRuns::Span>& second, const ContinuityContext& context);

}  // namespace linker
}  // namespace orlune
