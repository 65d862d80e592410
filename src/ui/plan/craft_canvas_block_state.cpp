#include "ui/plan/craft_canvas_block_state.h"

#include <array>

namespace orlune {

namespace {

struct CraftBlockStateEntry {
  CraftCanvasBlockState state;
  std::string_view raw;
  LocalizedString status;
};

constexpr std::array<CraftBlockStateEntry, 9> kCraftBlockStates = {{
    {CraftCanvasBlockState::scheduled,
     "scheduled",
     {"Scheduled", "Scheduled", "Craft label for an existing scheduled calendar event"}},
    {CraftCanvasBlockState::proposedOut,
     "proposedOut",
     {"Move from here", "Move from here", "Craft calendar canvas status on the original meeting"}},
    {CraftCanvasBlockState::proposedIn,
     "proposedIn",
     {"Move here", "Move here", "Craft label for a proposed meeting destination"}},
    {CraftCanvasBlockState::proposedHold,
     "proposedHold",
     {"Proposed hold", "Proposed hold", "Craft calendar canvas status for a proposed focus hold"}},
    {CraftCanvasBlockState::staged,
     "staged",
     {"Waiting for meeting move", "Waiting for meeting move",
      "Craft status while waiting for a meeting move"}},
    {CraftCanvasBlockState::written,
     "written",
     {"Added to Calendar", "Added to Calendar", "Craft status after adding a focus hold to Calendar"}},
    {CraftCanvasBlockState::failed,
     "failed",
     {"Could not add", "Could not add", "Craft status after a Calendar hold could not be added"}},
    {CraftCanvasBlockState::unknown,
     "unknown",
     {"Needs reconciliation", "Needs reconciliation",
      "Craft status when Calendar state needs reconciliation"}},
    {CraftCanvasBlockState::unavailable,
     "unavailable",
     {"No longer available", "No longer available",
      "Craft status when a proposed calendar action is no longer possible"}},
}};

constexpr std::string_view kCraftBlockKindComment = "Craft block kind for VoiceOver";

}  // namespace

std::string_view rawValue(CraftCanvasBlockState state) {
  return kCraftBlockStates[static_cast<std::size_t>(state)].raw;
}

std::optional<CraftCanvasBlockState> craftCanvasBlockStateFromRaw(std::string_view raw) {
  for (const CraftBlockStateEntry& entry : kCraftBlockStates) {
    if (entry.raw == raw) return entry.state;
  }
  return std::nullopt;
}

std::string craftCanvasBlockStatusText(CraftCanvasBlockState state, const Localizer& localizer) {
  return localizer.text(kCraftBlockStates[static_cast<std::size_t>(state)].status);
}

std::string craftBlockKindName(CraftCanvasBlockKind kind, const Localizer& localizer) {
  switch (kind) {
    case CraftCanvasBlockKind::oneOnOne:
      return localizer.text({"1:1 meeting", "1:1 meeting", kCraftBlockKindComment});
    case CraftCanvasBlockKind::group:
      return localizer.text({"group meeting", "group meeting", kCraftBlockKindComment});
    case CraftCanvasBlockKind::reminder:
      return localizer.text({"reminder", "reminder", kCraftBlockKindComment});
    case CraftCanvasBlockKind::orluneHold:
      break;
  }
  return localizer.text({"focus hold", "focus hold", kCraftBlockKindComment});
}

}  // namespace orlune
