#pragma once

#include <filesystem>
#include <system_error>

namespace orlune {

// Makes a folder and whatever of its parents is missing, each new one
// readable only by its owner (0700, whatever the umask). Folders that exist
// already keep their mode. True when the folder exists afterwards; false
// with the reason in `error` otherwise (a file or a dangling link in the
// way, no permission).
bool createPrivateFolders(const std::filesystem::path& folder, std::error_code& error);

// The same, throwing std::filesystem::filesystem_error when it fails.
void createPrivateFolders(const std::filesystem::path& folder);

}  // namespace orlune
