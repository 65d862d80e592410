#include "ui/history/chronology/history_card_texts.h"

#include "base/unicode_text.h"

namespace orlune {

namespace {

constexpr LocalizedString kStreamDetails{"%@ stream details", "%@ stream details",
                                         "Spoken name of a stretch card. Placeholder: stream title"};
constexpr LocalizedString kMeetingKicker{"history.meeting.kicker", "Meeting",
                                         "History meeting card label above the meeting's title"};
constexpr LocalizedString kMeetingDuring{
    "history.meeting.during", "During the meeting",
    "History meeting card caption above the work done during the meeting"};
constexpr LocalizedString kMeetingSpoken{
    "history.meeting.accessibility", "Meeting, %@, %@ to %@, %@",
    "History meeting card VoiceOver label. Placeholders: title, start time, end time, summary"};

constexpr LocalizedString kFocusedTime{"Focused Time:", "Focused Time:",
                                       "Label before a stretch card's focused time"};

}  // namespace

std::string historyFocusedTimeCaption(const Localizer& localizer) { return localizer.text(kFocusedTime); }

std::string historyCardAccessibilityLabel(std::string_view title, const Localizer& localizer) {
  return localizer.format(kStreamDetails, {std::string(title)});
}

std::string historyMeetingKicker(const Localizer& localizer) { return localizer.text(kMeetingKicker); }

std::string historyMeetingDuringCaption(const Localizer& localizer) { return localizer.text(kMeetingDuring); }

std::string historyMeetingAccessibilityLabel(std::string_view title, std::string_view startText,
                                             std::string_view endText, std::string_view summary,
                                             const Localizer& localizer) {
  return localizer.format(kMeetingSpoken, {std::string(title), std::string(startText), std::string(endText),
                                           std::string(summary)});
}

std::string historyContributionInitial(std::string_view name) {
  const std::string trimmed = trimWhitespaceAndNewlines(name);
  if (trimmed.empty()) return "?";
  std::size_t offset = 0;
  decodeUtf8(trimmed, offset);
  return toUppercase(std::string_view(trimmed).substr(0, offset));
}

}  // namespace orlune
