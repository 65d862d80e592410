#include "ui/plan/craft_readiness.h"

#include "database/days/duration_labels.h"
#include "ui/components/calendar_source_texts.h"

namespace orlune {

namespace {

// The plan is blocked by calendars that cannot be read ("revoked"): the page
// names what cannot be read, the desktop's calendar service or the calendar
// folder, as every page does, and its button opens the calendar row of
// Orlune's Settings, where the calendars are chosen on this desktop.
CraftUnavailablePresentation craftUnavailable(const Localizer& localizer, LocalizedString title,
                                              LocalizedString message, std::string systemImage,
                                              IconGlyph symbol, std::optional<LocalizedString> actionTitle,
                                              std::optional<CraftReadinessAction> action) {
  CraftUnavailablePresentation presentation;
  presentation.title = localizer.text(title);
  presentation.message = localizer.text(message);
  presentation.systemImage = std::move(systemImage);
  presentation.symbol = symbol;
  if (actionTitle) presentation.actionTitle = localizer.text(*actionTitle);
  presentation.action = action;
  return presentation;
}

}  // namespace

std::optional<CraftUnavailablePresentation> CraftUnavailablePresentation::calendar(
    CalendarTruthStatus status, const Localizer& localizer, const CalendarSourceName& source) {
  switch (status) {
    case CalendarTruthStatus::off:
      return craftUnavailable(localizer,
                              {"Calendar is off", "Calendar is off", "Craft: Calendar access is not granted"},
                              {"Turn on Calendar in Orlune Settings to build next week's plan.",
                               "Turn on Calendar in Orlune Settings to build next week's plan.",
                               "Craft: how to grant Calendar access"},
                              "calendar.badge.minus", IconGlyph::calendar,
                              LocalizedString{"Open Calendar Settings", "Open Calendar Settings",
                                              "Craft button: opens Orlune's Calendar settings"},
                              CraftReadinessAction::openCalendarSettings);
    case CalendarTruthStatus::checking:
      return craftUnavailable(localizer,
                              {"Checking Calendar", "Checking Calendar", "Craft: confirming Calendar access"},
                              {"Plan will be ready after the current Calendar check finishes.",
                               "Plan will be ready after the current Calendar check finishes.",
                               "Craft: a Calendar check is in flight"},
                              "calendar.badge.clock", IconGlyph::clock, std::nullopt, std::nullopt);
    case CalendarTruthStatus::ready:
      return std::nullopt;
    case CalendarTruthStatus::stale:
      return craftUnavailable(
          localizer,
          {"This plan needs a fresh look", "This plan needs a fresh look", "Craft: the draft is stale"},
          {"Calendar changed since this draft was prepared.",
           "Calendar changed since this draft was prepared.", "Craft: why the snapshot is stale"},
          "arrow.clockwise", IconGlyph::rotateCw,
          LocalizedString{"Regenerate Draft", "Regenerate Draft", "Craft button: rebuilds the plan"},
          CraftReadinessAction::regenerateDraft);
    case CalendarTruthStatus::revoked: {
      auto presentation = craftUnavailable(
          localizer,
          {"Calendar can't be read", "Calendar can't be read", "Craft: the calendars can no longer be read"},
          {"Choose your calendars in Settings → Permissions to review or finish this plan.",
           "Choose your calendars in Settings → Permissions to review or finish this plan.",
           "Craft: what to do after the calendars became unreadable, after the sentence naming them"},
          "lock.slash", IconGlyph::circleX,
          LocalizedString{"Open Calendar Settings", "Open Calendar Settings",
                          "Craft button: opens the calendar row of Orlune's Settings"},
          CraftReadinessAction::openSystemCalendarSettings);
      presentation.message = calendarUnreadableSentence(source, localizer) + " " + presentation.message;
      return presentation;
    }
    case CalendarTruthStatus::failed: {
      auto presentation = craftUnavailable(
          localizer,
          {"Calendar could not be checked", "Calendar could not be checked",
           "Craft: the Calendar check failed"},
          {"Your draft is still here. Try the Calendar check again.",
           "Your draft is still here. Try the Calendar check again.",
           "Craft: reassurance after a failed Calendar check"},
          "exclamationmark.triangle", IconGlyph::triangleAlert,
          LocalizedString{"Try Again", "Try Again", "Craft button: retries the Calendar check"},
          CraftReadinessAction::retryCalendar);
      presentation.message = calendarReadFailedSentence(source, localizer) + " " + presentation.message;
      return presentation;
    }
  }
  return std::nullopt;
}

CraftUnavailablePresentation CraftUnavailablePresentation::staleDraft(const Localizer& localizer) {
  return craftUnavailable(
      localizer,
      {"This plan needs a fresh look", "This plan needs a fresh look", "Craft: the draft is stale"},
      {"Your schedule or work patterns changed since this draft was prepared.",
       "Your schedule or work patterns changed since this draft was prepared.",
       "Craft: why a draft went stale"},
      "arrow.clockwise", IconGlyph::rotateCw,
      LocalizedString{"Regenerate Draft", "Regenerate Draft", "Craft button: rebuilds the plan"},
      CraftReadinessAction::regenerateDraft);
}

CraftUnavailablePresentation CraftUnavailablePresentation::noDraft(const Localizer& localizer) {
  return craftUnavailable(
      localizer,
      {"Shape next week around focused work", "Shape next week around focused work",
       "Craft: no draft has been prepared yet"},
      {"Plan uses your local work patterns and Calendar to prepare a reviewable plan.",
       "Plan uses your local work patterns and Calendar to prepare a reviewable plan.",
       "Craft: what preparing a draft does"},
      "calendar.badge.plus", IconGlyph::calendarRange,
      LocalizedString{"Prepare Draft", "Prepare Draft", "Craft button: builds next week's plan"},
      CraftReadinessAction::regenerateDraft);
}

CraftUnavailablePresentation CraftUnavailablePresentation::noSuggestions(const Localizer& localizer) {
  return craftUnavailable(localizer,
                          {"No suggestions to review", "No suggestions to review",
                           "Craft review pane: the draft proposed nothing"},
                          {"There are no suggestions to review.", "There are no suggestions to review.",
                           "Craft review pane: the draft proposed nothing"},
                          "checkmark.circle", IconGlyph::circleCheck, std::nullopt, std::nullopt);
}

CraftReadinessPresentation craftReadiness(bool hasLoadedSnapshot, const CraftReviewSnapshot& snapshot,
                                          const Localizer& localizer, const CalendarSourceName& source) {
  if (!hasLoadedSnapshot) return CraftReadinessPresentation::loading();
  if (auto calendar = CraftUnavailablePresentation::calendar(snapshot.calendarStatus, localizer, source)) {
    return CraftReadinessPresentation::blockedBy(std::move(*calendar));
  }
  if (snapshot.mode.kind == CraftReviewMode::Kind::stale) {
    return CraftReadinessPresentation::blockedBy(CraftUnavailablePresentation::staleDraft(localizer));
  }
  return CraftReadinessPresentation::ready();
}

std::string CraftNoticePresentation::spokenText() const { return title ? *title + ". " + message : message; }

CraftNoticePresentation CraftNoticePresentation::learning(const Localizer& localizer) {
  return {
      std::nullopt,
      localizer.text({"Plan will begin to suggest focus holds and meeting consolidation as it learns your "
                      "patterns, but it needs more time for now.",
                      "Plan will begin to suggest focus holds and meeting consolidation as it learns your "
                      "patterns, but it needs more time for now.",
                      "Plan banner shown over the week while there is not enough observed focus to suggest "
                      "changes"}),
      IconGlyph::info};
}

CraftNoticePresentation CraftNoticePresentation::noSafeDraft(bool noUsableTime, std::int64_t usableMs,
                                                             const Localizer& localizer) {
  if (noUsableTime) {
    return {
        localizer.text({"Nothing can move safely", "Nothing can move safely",
                        "Craft banner: the week is too full to protect any block"}),
        localizer.text({"Next week has no unbroken stretch long enough to protect, and no meeting could move "
                        "without breaking something else.",
                        "Next week has no unbroken stretch long enough to protect, and no meeting could move "
                        "without breaking something else.",
                        "Craft banner detail: why nothing could move"}),
        IconGlyph::info};
  }
  return {localizer.text({"Next week already has room", "Next week already has room",
                          "Craft banner: the week already holds unbroken time"}),
          localizer.format({"There is already %@ of unbroken time next week, so nothing needed moving.",
                            "There is already %@ of unbroken time next week, so nothing needed moving.",
                            "Craft banner detail. Placeholder: a duration"},
                           {compactDuration(usableMs, localizer)}),
          IconGlyph::circleCheck};
}

}  // namespace orlune
