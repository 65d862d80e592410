#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "profile/claims/you_profile_plans_source.h"

namespace orlune {

// More than two of the days held at least an hour.
bool hasHourOnThreeDays(const std::map<std::string, std::int64_t>& dayMs);

// A stream the plans chapter names: it has a name and an hour on three days.
bool isEstablishedStream(std::int64_t streamID, const YouProfilePlansSource& plans);

}  // namespace orlune
