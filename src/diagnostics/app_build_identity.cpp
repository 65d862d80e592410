#include "diagnostics/app_build_identity.h"

#ifndef ORLUNE_APP_VERSION
#define ORLUNE_APP_VERSION "unknown"
#endif
#ifndef ORLUNE_APP_BUILD
#define ORLUNE_APP_BUILD "unknown"
#endif

namespace orlune {

AppBuildIdentity appBuildIdentity() { return AppBuildIdentity{ORLUNE_APP_VERSION, ORLUNE_APP_BUILD}; }

}  // namespace orlune
