#pragma once

#include <string_view>

#include "database/days/local_day_resolver.h"
#include "database/records/block.h"

namespace orlune {

// The day a block counts under: its stored day key, else the local day of
// its start. A computed day stays valid until the resolver keys another
// instant.
inline std::string_view blockDay(const Block& block, LocalDayResolver& resolver) {
  if (block.day) return *block.day;
  return resolver.keyOf(block.start);
}

}  // namespace orlune
