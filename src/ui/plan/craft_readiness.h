#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "database/records/calendar_status.h"
#include "model/planning/craft_review_snapshot.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

// What an unavailable state's button asks the plan page to do.
enum class CraftReadinessAction {
  openCalendarSettings,
  regenerateDraft,
  openSystemCalendarSettings,
  retryCalendar
};

// What the plan page shows instead of the week.
struct CraftUnavailablePresentation {
  std::string title;
  std::string message;
  std::string systemImage;  // the symbol's name
  IconGlyph symbol = IconGlyph::info;
  std::optional<std::string> actionTitle;  // none: no button
  std::optional<CraftReadinessAction> action;

  bool operator==(const CraftUnavailablePresentation&) const = default;

  // Why the calendar keeps the plan back; none when its status is ready.
  // `source` names where the calendars are read from.
  static std::optional<CraftUnavailablePresentation> calendar(CalendarTruthStatus status,
                                                              const Localizer& localizer,
                                                              const CalendarSourceName& source = {});
  // The draft no longer matches the user's schedule or work patterns.
  static CraftUnavailablePresentation staleDraft(const Localizer& localizer);
  // No draft has been prepared.
  static CraftUnavailablePresentation noDraft(const Localizer& localizer);
  // The draft proposed nothing (the review panel's empty state).
  static CraftUnavailablePresentation noSuggestions(const Localizer& localizer);
};

// Whether next week's page can show its draft.
struct CraftReadinessPresentation {
  enum class Kind { blocked, loading, ready };
  Kind kind = Kind::loading;
  std::optional<CraftUnavailablePresentation> blocked;  // set exactly for blocked

  bool operator==(const CraftReadinessPresentation&) const = default;
  static CraftReadinessPresentation loading() { return {Kind::loading, std::nullopt}; }
  static CraftReadinessPresentation ready() { return {Kind::ready, std::nullopt}; }
  static CraftReadinessPresentation blockedBy(CraftUnavailablePresentation presentation) {
    return {Kind::blocked, std::move(presentation)};
  }
};

// The readiness rule: nothing loaded yet is loading; then the calendar's
// status wins over the draft's mode; then a stale draft blocks; otherwise
// ready.
CraftReadinessPresentation craftReadiness(bool hasLoadedSnapshot, const CraftReviewSnapshot& snapshot,
                                          const Localizer& localizer, const CalendarSourceName& source = {});

// A banner over the week while the week stays visible.
struct CraftNoticePresentation {
  std::optional<std::string> title;
  std::string message;
  IconGlyph icon = IconGlyph::info;

  bool operator==(const CraftNoticePresentation&) const = default;

  // What a screen reader reads: title + ". " + message, or the message.
  std::string spokenText() const;

  static CraftNoticePresentation learning(const Localizer& localizer);
  // `noUsableTime` set: nothing can move; otherwise the week already has
  // `usableMs` of unbroken time.
  static CraftNoticePresentation noSafeDraft(bool noUsableTime, std::int64_t usableMs,
                                             const Localizer& localizer);
};

}  // namespace orlune
