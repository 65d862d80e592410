#include "profile/claims/you_profile_intent_kind.h"

namespace orlune {

std::string_view youIntentKindRawValue(YouIntentKind kind) {
  return kind == YouIntentKind::hold ? "hold" : "goal";
}

std::optional<YouIntentKind> youIntentKindFromRawValue(std::string_view raw) {
  if (raw == "goal") return YouIntentKind::goal;
  if (raw == "hold") return YouIntentKind::hold;
  return std::nullopt;
}

}  // namespace orlune
