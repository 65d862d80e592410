#pragma once

#include <string_view>

namespace orlune {

// The outside services this build talks to, fixed when it is built (the
// cache variables ORLUNE_SUPPORT_BASE_URL and ORLUNE_ANALYTICS_KEY). Empty
// when none was given: then nothing goes to that service and what would
// have gone stays on the machine.

// The support server's https base URL (crash summaries, problem reports).
std::string_view supportBaseUrl();
// The usage-counts service's project key.
std::string_view analyticsProjectKey();

}  // namespace orlune
