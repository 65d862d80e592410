#pragma once

#include <cstdint>
#include <vector>

#include "database/records/block.h"

namespace orlune {

class StreamOwnershipSnapshot;

// Orders blocks by start, ties by id.
void sortBlocksByStart(std::vector<Block>& blocks);

// The moments in a day at which the user's attention moved: to another
// stream, or within one stream to another application.
namespace StreamAnalytics {

enum class TransitionKind { streamSwitch, withinStreamMove };

struct Transition {
  TransitionKind kind = TransitionKind::streamSwitch;
  std::int64_t start = 0;  // start of the block the attention moved to

  bool operator==(const Transition&) const = default;
};

// One day's blocks in any order. Each pair of neighbours in start order
// whose blocks both have an owning stream gives a switch when the streams
// differ, a move when the applications (bundle ids) differ, else nothing; a
// block without a thing or an owner breaks the chain.
std::vector<Transition> transitions(const std::vector<Block>& blocks,
                                    const StreamOwnershipSnapshot& ownership);

}  // namespace StreamAnalytics

}  // namespace orlune
