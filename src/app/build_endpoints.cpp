#include "app/build_endpoints.h"

#ifndef ORLUNE_SUPPORT_BASE_URL
#define ORLUNE_SUPPORT_BASE_URL ""
#endif
#ifndef ORLUNE_ANALYTICS_KEY
#define ORLUNE_ANALYTICS_KEY ""
#endif

namespace orlune {

std::string_view supportBaseUrl() { return ORLUNE_SUPPORT_BASE_URL; }
std::string_view analyticsProjectKey() { return ORLUNE_ANALYTICS_KEY; }

}  // namespace orlune
