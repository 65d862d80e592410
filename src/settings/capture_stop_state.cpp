#include "settings/capture_stop_state.h"

#include <array>
#include <utility>

namespace orlune {

namespace {
constexpr std::array<std::pair<UnobservedCause, std::string_view>, 5> kCauses = {{
    {UnobservedCause::quit, "quit"},
    {UnobservedCause::sleep, "sleep"},
    {UnobservedCause::lock, "lock"},
    {UnobservedCause::pause, "pause"},
    {UnobservedCause::crash, "crash"},
}};
}  // namespace

std::string_view unobservedCauseText(UnobservedCause cause) {
  for (const auto& [c, text] : kCauses) {
    if (c == cause) return text;
  }
  return "quit";
}

std::optional<UnobservedCause> unobservedCauseFromText(std::string_view text) {
  for (const auto& [c, raw] : kCauses) {
    if (raw == text) return c;
  }
  return std::nullopt;
}

}  // namespace orlune
