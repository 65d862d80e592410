#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "diagnostics/crash_summary.h"

namespace orlune {

// The call stack of the crashed thread: the first element of "callStacks"
// whose "threadAttributed" is true. None when the data is not JSON, has
// another shape or names no such thread. Nesting deeper than the parser's
// bound is left out, not refused.
std::optional<nlohmann::ordered_json> attributedCallStack(std::string_view callStackTree);

// The frames of one call stack, innermost first: from the first root frame
// along the first sub frame of each node, at most 64. A node without a
// usable offset adds no frame but the walk goes on; a node without keys, or
// without sub frames, ends it.
std::vector<CrashSummary::Frame> crashFrames(const nlohmann::ordered_json& callStack);

}  // namespace orlune
