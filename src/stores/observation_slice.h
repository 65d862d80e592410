#pragma once

// The slice of an unobserved interval and the next local midnight live with
// the day-event records and day keys of the database area (the day-event
// writes take slices, the civil-time windows end at local midnights); the
// view stores use them from here.
#include "database/days/next_local_midnight.h"
#include "database/records/observation_slice.h"
