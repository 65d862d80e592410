#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune::EntityResolver {

// The project a document belongs to, as its folder name is written: taken
// from the document's path (a container folder's child, a Codex worktree,
// the document's own folder) or, for build output and pathless documents,
// from an editor title "file — project". None when the name is not a
// significant anchor.
std::optional<std::string> projectRoot(std::optional<std::string_view> documentPath,
                                       std::optional<std::string_view> windowTitle);

// The project of a working directory shown in a terminal title.
std::optional<std::string> projectName(std::string_view path);

}  // namespace orlune::EntityResolver
