#pragma once

#include <filesystem>
#include <vector>

#include "example_cast.h"
#include "example_day_plan.h"

namespace orlune::example {

// Writes the meetings as a vdir calendar root, the layout calendar sync
// tools keep: one folder per calendar ("work", "personal") with its
// `displayname` and `color` files and one .ics file per event (weekly ones
// as one series each, in the shape's zone). Replaces what the folders held.
void writeExampleCalendarFolder(const std::filesystem::path& root, const ExampleHistoryShape& shape,
                                const std::vector<ExampleMeeting>& meetings);

}  // namespace orlune::example
