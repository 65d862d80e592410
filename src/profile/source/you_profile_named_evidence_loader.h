#pragma once

#include <string_view>

#include "profile/source/you_profile_named_evidence.h"
#include "profile/source/you_profile_named_evidence_functions.h"

namespace orlune {

class Connection;

// The named evidence of the days firstDay…lastDay (both included): runs the
// projection over their civil-day bounds, or gives the empty evidence when
// the days cannot be placed or form no period. Settings that cannot be read
// count as off. Throws SqlError or DecodingError (the revoked check, the eras,
// the projection); nothing partial is returned.
YouProfileNamedEvidence loadYouProfileNamedEvidence(std::string_view firstDay, std::string_view lastDay,
                                                    const YouProfileNamedEvidenceCalendar& calendar,
                                                    Connection& database);

// Whether the newest calendar snapshot generation is "revoked"; false without
// any generation. Throws SqlError.
bool isCalendarAccessRevoked(Connection& database);

}  // namespace orlune
