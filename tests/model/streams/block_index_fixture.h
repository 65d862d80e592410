#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/streams/linker_inputs.h"

namespace orlune::testing {

// A block index holding exactly these spans per thing (no context keys,
// no day keys): for passes that read only spans, days and times.
linker::BlockIndex blockIndexOfSpans(const std::map<std::int64_t, std::vector<ContinuityRuns::Span>>& spans);

}  // namespace orlune::testing
