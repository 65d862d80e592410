#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Why a span was not observed; stored by its raw value (the case name).
// `unseen`: recording ran, but the desktop could not tell what was in front
// (a Wayland compositor that names no window to other clients). It is never
// a stop cause. `unsaved`: recorded, but held in memory longer than capture
// may hold it while the journal could not be written, and given up.
enum class UnobservedCause { quit, sleep, lock, pause, crash, unseen, unsaved };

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
    case UnobservedCause::unseen:
      return "unseen";
    case UnobservedCause::unsaved:
      return "unsaved";
  }
  return {};
}

// Exact, case-sensitive match; nullopt for any other text.
constexpr std::optional<UnobservedCause> unobservedCauseFromRaw(std::string_view raw) {
  for (auto c : {UnobservedCause::quit, UnobservedCause::sleep, UnobservedCause::lock, UnobservedCause::pause,
                 UnobservedCause::crash, UnobservedCause::unseen, UnobservedCause::unsaved}) {
    if (rawValue(c) == raw) return c;
  }
  return std::nullopt;
}

}  // namespace orlune
