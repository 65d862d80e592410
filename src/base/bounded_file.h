#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orlune {

// The whole content of a file of at most maxBytes; nullopt when it cannot be
// read or is larger (outside files are read whole only when they are small).
std::optional<std::string> readFileAtMost(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace orlune
