#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/streams/period_range.h"

namespace orlune {

enum class YouIntentKind { goal, hold };

// A goal or a planned hold the user set, as the profile sees it. The two
// goals have the ids "goal:deep-work" and "goal:meeting-cap"; an edited
// intent keeps its id and gets a new state token.
struct YouIntentSource {
  std::string stableID;
  std::string stateToken;
  YouIntentKind kind = YouIntentKind::goal;
  std::string label;
  std::optional<std::int64_t> createdAt;       // epoch ms
  std::optional<PeriodRange> occurrenceRange;  // the days a hold occupies
  bool isClosed = false;                       // the hold has happened
  bool operator==(const YouIntentSource&) const = default;
};

}  // namespace orlune
