#pragma once

#include <string>
#include <string_view>

namespace orlune::testing {

// A file of the source tree or of the build folder, given relative to its
// root. The build defines the macros naming the files tests read or start as
// calls of these, so no object names the folder it was built in and clones
// of one commit in different folders share the compiler cache.
std::string sourceTreePath(std::string_view relative);
std::string buildTreePath(std::string_view relative);

}  // namespace orlune::testing
