#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_intent_source.h"

namespace orlune {

class Connection;

// At most this many intents are current at once.
inline constexpr std::size_t kYouProfileCurrentIntentLimit = 32;

// The state token of an intent: the 64-bit FNV-1a hash of the given texts
// joined by U+001F, in lower-case hexadecimal without leading zeros.
std::string youProfileIntentStateToken(const std::vector<std::string_view>& parts);

// The user's current intents: the newest deep-work and meeting-cap goal pins
// (at most one of each), then the latest holds of the days firstDay…lastDay
// (both included) that have ended by `nowMs`, at most 32 in all, goals
// first. Each list is ordered by its time (a goal's creation, a hold's end),
// newest first, then by stable id. Runs inside the caller's read; throws the
// database error; rows missing a required column are skipped.
std::vector<YouIntentSource> loadYouProfileCurrentIntents(std::string_view firstDay, std::string_view lastDay,
                                                          std::int64_t nowMs, Connection& database);

}  // namespace orlune
