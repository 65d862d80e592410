#pragma once

// The work mix lives with the day model, whose rollup writer stores a day's
// four bands; the views and the profile's daily facts use it from here.
#include "model/day/work_mix.h"
