#pragma once

#include <cstdint>
#include <string_view>

namespace orlune {

// 64-bit FNV-1a of the text's bytes: the same on every run and machine, for
// choices that must not change between runs (such as a day summary's
// wording). The empty text hashes to the offset basis 0xcbf29ce484222325.
constexpr std::uint64_t stableHash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace orlune
