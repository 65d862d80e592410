#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// The user's word on whether something is work or personal; stored as its
// raw text ("work", "personal") in columns, pins and JSON.
enum class Designation : std::uint8_t { work, personal };

std::string_view designationRawValue(Designation designation);
// Exactly "work" or "personal"; none for any other text.
std::optional<Designation> designationFromRawValue(std::string_view raw);

}  // namespace orlune
