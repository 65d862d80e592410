#pragma once

// The planner's interval type is the one the planning records store.
#include "database/records/craft_interval.h"
