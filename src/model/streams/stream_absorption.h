#pragma once

#include <cstdint>

#include "model/streams/anchor_chains.h"

namespace orlune {

class Connection;

// Moves the You profile's attribution rows of one stream onto another,
// inside the caller's write. Throws the database error.
class StreamAttributionMerger {
 public:
  virtual ~StreamAttributionMerger() = default;
  virtual void mergeStream(std::int64_t oldStreamID, std::int64_t newStreamID, Connection& db) = 0;
};

namespace linker {

// Folds the stream of every anchor the chains lead elsewhere into its
// chain's surviving stream, by absorbed anchor in ascending order: a user
// name, a designation and a summary move where the survivor has none; pins,
// hold attainment, craft proposals and seeds and the You profile's
// attributions are re-pointed at the survivor (when it has a row); the
// absorbed stream's memberships, evidence, profile and row are deleted.
// Writes no stream edit. Runs inside the caller's write, so a failure rolls
// all of it back. Throws the database error.
void absorbMergedStreams(const AnchorChains& finalChains, StreamAttributionMerger& attributions,
                         Connection& db);

}  // namespace linker
}  // namespace orlune
