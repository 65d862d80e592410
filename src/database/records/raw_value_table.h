#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace orlune {

// The stored texts of an enumeration, case by case. Parsing is an exact,
// case-sensitive match; any other text has no case.
template <class E, std::size_t N>
struct RawValueTable {
  std::array<std::pair<E, std::string_view>, N> entries;

  constexpr std::string_view raw(E value) const {
    for (const auto& [e, text] : entries) {
      if (e == value) return text;
    }
    return {};
  }
  constexpr std::optional<E> parse(std::string_view text) const {
    for (const auto& [e, t] : entries) {
      if (t == text) return e;
    }
    return std::nullopt;
  }
};

}  // namespace orlune
