#pragma once

#include <string_view>

namespace orlune {

// The version and build number this program was built as (fixed by the
// build), as crash records and problem reports carry them.
struct AppBuildIdentity {
  std::string_view version;
  std::string_view build;
};

AppBuildIdentity appBuildIdentity();

}  // namespace orlune
