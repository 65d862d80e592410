#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "profile/claims/you_profile_intent_source.h"

namespace orlune {

// "goal" and "hold"; reading accepts exactly these texts.
std::string_view youIntentKindRawValue(YouIntentKind kind);
std::optional<YouIntentKind> youIntentKindFromRawValue(std::string_view raw);

}  // namespace orlune

// An intent kind hashes as its raw value.
template <>
struct std::hash<orlune::YouIntentKind> {
  std::size_t operator()(orlune::YouIntentKind kind) const noexcept {
    return std::hash<std::string_view>{}(orlune::youIntentKindRawValue(kind));
  }
};
