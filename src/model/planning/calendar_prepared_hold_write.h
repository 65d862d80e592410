#pragma once

// The hold a planner writes: its binding and title are the calendar's own
// types, kept there with the operations that write and find holds.
#include "calendar/calendar_hold.h"
