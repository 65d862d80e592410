#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlune {

// Bytes from the operating system's random source (getrandom); throws
// std::system_error when the source fails.
std::vector<std::uint8_t> systemRandomBytes(std::size_t count);

}  // namespace orlune
