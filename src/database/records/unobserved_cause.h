#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Why a span was not observed; stored by its raw value (the case name).
enum class UnobservedCause { quit, sleep, lock, pause, crash };

constexpr std::string_view rawValue(UnobservedCause cause) {
  switch (cause) {
    case UnobservedCause::quit:
      return "quit";
    case UnobservedCause::sleep:
      return "sleep";
    case UnobservedCause::lock:
      return "lock";
    case UnobservedCause::pause:
      return "pause";
    case UnobservedCause::crash:
      return "crash";
  }
  return {};
}

// Exact, case-sensitive match; nullopt for any other text.
constexpr std::optional<UnobservedCause> unobservedCauseFromRaw(std::string_view raw) {
  for (auto c : {UnobservedCause::quit, UnobservedCause::sleep, UnobservedCause::lock, UnobservedCause::pause,
                 UnobservedCause::crash}) {
    if (rawValue(c) == raw) return c;
  }
  return std::nullopt;
}

}  // namespace orlune
