#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The path trimmed of white space, with "." and ".." components and doubled
// separators resolved (lexically, without touching the file system) and no
// trailing "/". None for a path that does not begin with "/" (relative, "~")
// and for "/" itself.
std::optional<std::string> normalizedAbsolutePath(std::string_view path);

// The folder names of a path below the home folder: the normalised path's
// components without the last one (the file or deepest folder) and without a
// leading "Users" or "home" and the user name after it.
std::vector<std::string> folderComponents(std::string_view path);

}  // namespace orlune
