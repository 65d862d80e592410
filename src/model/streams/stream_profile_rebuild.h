#pragma once

#include <cstdint>

#include "base/calendar.h"

namespace orlune {

class Connection;
class StreamOwnershipSnapshot;

// Recomputes from every recorded block, in one cursor pass, what depends on
// when a stream's things were worked on: the whole `stream_profile` table
// (decayed hours per hour of the week), each stream's observation days, the
// weekly update's two watermarks ("modelUpdatedWeek", "modelAbsorbedThrough")
// and, with `updateStatus`, each stream's last evidence and status (active
// when its last owned block ended within 28 days). Inside the caller's
// write; throws the database error.
void rebuildStreamProfiles(Connection& db, const StreamOwnershipSnapshot& ownership, std::int64_t now,
                           const Calendar& calendar, int firstWeekday, bool updateStatus);

}  // namespace orlune
