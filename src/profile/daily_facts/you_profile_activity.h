#pragma once

#include <optional>
#include <string_view>

#include "profile/daily_facts/stream_owner_lookup.h"
#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune {
struct Block;
}

namespace orlune::YouProfileAnalytics {

// The work-mode band of a work-type name: "Meeting" → meetings, "Chatting" →
// messaging, "Coding", "Writing" and "Designing" → output, anything else
// (no work type included) → intake.
ActivityMode activityModeOf(const std::optional<std::string>& workTypeName);
// Reading, searching, watching and listening consume; coding, writing and
// designing create; every other work type, or a name that is none, is other.
FlowKind flowKindOf(const std::optional<std::string>& workTypeName);

// A stored block as the analytics see it; the stream is asked of owners for
// blocks about a thing.
Activity activityFromBlock(const Block& block, const StreamOwnerLookup& owners);

}  // namespace orlune::YouProfileAnalytics
