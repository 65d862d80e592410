#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Why a span was not observed; stored by its raw value (the case name).
// "unsaved": recorded, but held in memory longer than capture may hold it
// while the journal could not be written, and given up.
enum class UnobservedCause { quit, sleep, lock, pause, crash, unsaved };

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
    case UnobservedCause::unsaved:
      return "unsaved";
  }
  return {};
}

// Exact, case-sensitive match; nullopt for any other text.
constexpr std::optional<UnobservedCause> unobservedCauseFromRaw(std::string_view raw) {
  for (auto c : {UnobservedCause::quit, UnobservedCause::sleep, UnobservedCause::lock, UnobservedCause::pause,
                 UnobservedCause::crash, UnobservedCause::unsaved}) {
    if (rawValue(c) == raw) return c;
  }
  return std::nullopt;
}

}  // namespace orlune
