#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// How personal folders and the paths checked against them are compared:
// normalised, then resolved through the file system (symlinks followed) so
// that a link cannot lead around a folder, and compared byte for byte,
// since Linux file names are case-sensitive. Of a path that is not all
// there, the part that is gets resolved and the rest is kept as written; a
// path that cannot be resolved at all is compared in its normalised form.
// None for a path that is not absolute.
std::optional<std::string> comparablePersonalPath(std::string_view path);

// True when `path` lies strictly inside `folder` (both comparable forms).
bool isInsidePersonalFolder(std::string_view path, std::string_view folder);

}  // namespace orlune
