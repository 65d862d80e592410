#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "things/category.h"

namespace orlune {

// Whether a stretch of activity or a meeting counts as work.
enum class WorkClass : std::uint8_t { work, personal, unknown };

// The class of an activity the user has said nothing about: personal when
// a non-work category's text holds a personal phrase, or when the document
// lies in a folder named after one (any category); otherwise the category's
// default class. Pure.
WorkClass defaultWorkClass(Category category, std::optional<std::string_view> text,
                           std::optional<std::string_view> documentPath);

}  // namespace orlune
