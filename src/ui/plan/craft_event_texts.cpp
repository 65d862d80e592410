#include "ui/plan/craft_event_texts.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "settings/localized_text_order.h"

namespace orlune {

std::string craftCanvasEventTitle(const CraftPlanningEvent& event, const Localizer& localizer) {
  std::string title = trimWhitespaceAndNewlines(event.title);
  if (!title.empty()) return title;
  if (event.isAllDay)
    return localizer.text({"Busy all day", "Busy all day", "Craft: an untitled all-day event"});
  if (event.otherAttendeeCount > 0) {
    return localizer.text({"Untitled meeting", "Untitled meeting", "Craft: a meeting with no title"});
  }
  return localizer.text({"Busy", "Busy", "Craft: an untitled event of your own"});
}

std::vector<CraftCalendarOption> craftCalendarOptions(const std::vector<CraftPlanningEvent>& events,
                                                      const std::map<std::string, std::string>& calendarNames,
                                                      const Localizer& localizer) {
  std::vector<const CraftPlanningEvent*> pointers;
  pointers.reserve(events.size());
  for (const CraftPlanningEvent& event : events) pointers.push_back(&event);
  return craftCalendarOptions(pointers, calendarNames, localizer);
}

std::vector<CraftCalendarOption> craftCalendarOptions(const std::vector<const CraftPlanningEvent*>& events,
                                                      const std::map<std::string, std::string>& calendarNames,
                                                      const Localizer& localizer) {
  std::vector<CraftCalendarOption> options;
  std::set<std::string_view> seen;
  for (const CraftPlanningEvent* eventPointer : events) {
    const CraftPlanningEvent& event = *eventPointer;
    if (!seen.insert(event.calendarID).second) continue;
    CraftCalendarOption option;
    option.id = event.calendarID;
    if (const auto name = calendarNames.find(event.calendarID); name != calendarNames.end()) {
      option.title = trimWhitespaceAndNewlines(name->second);
    }
    if (option.title.empty()) {
      option.title = localizer.text({"Untitled calendar", "Untitled calendar", "Craft calendar menu"});
    }
    option.colorHex = event.calendarColorHex;
    options.push_back(std::move(option));
  }
  if (options.size() > 1) {
    const LocalizedCaseInsensitiveOrder order(LocalizedCaseInsensitiveOrder::DigitRuns::byValue);
    std::stable_sort(options.begin(), options.end(),
                     [&](const CraftCalendarOption& a, const CraftCalendarOption& b) {
                       const int byTitle = order.compare(a.title, b.title);
                       if (byTitle != 0) return byTitle < 0;
                       return a.id < b.id;
                     });
  }
  return options;
}

std::map<std::int64_t, std::string> planLabelNamesByID(
    const std::vector<std::pair<std::int64_t, std::string>>& pairs) {
  std::map<std::int64_t, std::string> names;
  for (const auto& [id, name] : pairs) names.emplace(id, name);
  return names;
}

CraftCanvasBlockState craftHoldBlockState(CraftProposalChoice choice,
                                          const std::optional<CraftHoldWriteState>& writeState,
                                          const CraftReviewMode& mode) {
  if (choice == CraftProposalChoice::unavailable) return CraftCanvasBlockState::unavailable;
  if (mode.kind != CraftReviewMode::Kind::committed || !writeState)
    return CraftCanvasBlockState::proposedHold;
  switch (*writeState) {
    case CraftHoldWriteState::staged:
    case CraftHoldWriteState::pending:
    case CraftHoldWriteState::writing:
      return CraftCanvasBlockState::staged;
    case CraftHoldWriteState::written:
      return CraftCanvasBlockState::written;
    case CraftHoldWriteState::failed:
      return CraftCanvasBlockState::failed;
    case CraftHoldWriteState::unknown:
    case CraftHoldWriteState::conflict:
    case CraftHoldWriteState::missing:
      return CraftCanvasBlockState::unknown;
    case CraftHoldWriteState::unavailable:
    case CraftHoldWriteState::deletionObserved:
    case CraftHoldWriteState::outcomeFinalized:
    case CraftHoldWriteState::honored:
    case CraftHoldWriteState::expired:
      break;
  }
  return CraftCanvasBlockState::unavailable;
}

std::string craftHoldTitle(const std::optional<CraftProposalEvidence>& evidence, const Localizer& localizer) {
  if (evidence && evidence->focusType) return std::string(workTypeRawValue(*evidence->focusType));
  return localizer.text({"Focus", "Focus", "Craft proposed hold title with no focus type"});
}

}  // namespace orlune
