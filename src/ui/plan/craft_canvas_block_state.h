#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// What a block of the plan canvas is in the plan: an existing event, either
// end of a proposed meeting move, or a focus hold in one of its states.
enum class CraftCanvasBlockState {
  scheduled,
  proposedOut,
  proposedIn,
  proposedHold,
  staged,
  written,
  failed,
  unknown,
  unavailable,
};

// The case's name ("proposedOut").
std::string_view rawValue(CraftCanvasBlockState state);
// Exactly one of the case names; none for any other text.
std::optional<CraftCanvasBlockState> craftCanvasBlockStateFromRaw(std::string_view raw);

// The status line of a block in that state ("Move from here").
std::string craftCanvasBlockStatusText(CraftCanvasBlockState state, const Localizer& localizer);

// What sort of calendar item a block is.
enum class CraftCanvasBlockKind { oneOnOne, group, reminder, orluneHold };

// The name a screen reader speaks for the kind ("1:1 meeting").
std::string craftBlockKindName(CraftCanvasBlockKind kind, const Localizer& localizer);

}  // namespace orlune
