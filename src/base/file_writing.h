#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace orlune {

// Writes every byte to the open descriptor, retrying interrupted writes;
// false when the system refuses one.
bool writeAllBytes(int fd, std::string_view bytes);

// Replaces the file's content as one step: the bytes go to a temporary file
// beside it (created with the given mode), are flushed, and the temporary is
// renamed over the target, so a reader sees the old file or the new one,
// never half of one. A link at the target's name is replaced, not followed.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

// Creates a new file as one step, never replacing anything already at the
// target's name (a file, a folder or a link): the bytes go to a temporary
// file beside it, are flushed, and the temporary takes the target's name
// only while that name is free; the folder is flushed too. On any failure
// nothing is left behind and false is returned.
bool writeNewFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

}  // namespace orlune
