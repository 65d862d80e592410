#pragma once

// The figures of one day of a finished plan: the seed the commit stores.
#include "database/records/craft_hold_records.h"
