#pragma once

#include <vector>

#include "database/records/block.h"

namespace orlune {

// A card's blocks in canonical form: sorted by start, then end, then id,
// each id once. A list already in that order without repeated ids comes back
// as it is. Otherwise, of the blocks sharing one stored id the one with the
// smallest (start, end) stays (the first of equal ones), of the open blocks
// (id 0) the one with the largest (start, end) (again the first of equal
// ones), and the rest are sorted.
std::vector<Block> canonicalHistoryBlocks(std::vector<Block> blocks);

}  // namespace orlune
