#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// "<title> stream details": what a stretch card or tail is read as.
std::string historyCardAccessibilityLabel(std::string_view title, const Localizer& localizer = Localizer{});

struct HistoryCardRow;

// What a stretch card says after its name, in the order a sighted reader
// meets it: its time span ("9:05 AM to 10:30 AM"), the stream's context
// sentence, the story sentence with its count, the activity bands with
// their shares and the focused time with the apps and sites it went to;
// sentences joined by ". ". A tail says its span alone. `startText` and
// `endText` are the card's clock texts.
std::string historyCardSpokenDetails(const HistoryCardRow& row, std::string_view startText,
                                     std::string_view endText, const Localizer& localizer = Localizer{});

// The meeting card's "Meeting" kicker and its "During the meeting" caption.
std::string historyMeetingKicker(const Localizer& localizer = Localizer{});
std::string historyMeetingDuringCaption(const Localizer& localizer = Localizer{});
// "Meeting, <title>, <start> to <end>, <summary>": the meeting card's header
// read as one element.
std::string historyMeetingAccessibilityLabel(std::string_view title, std::string_view startText,
                                             std::string_view endText, std::string_view summary,
                                             const Localizer& localizer = Localizer{});

// "Focused Time:", the label before a card's focused time.
std::string historyFocusedTimeCaption(const Localizer& localizer = Localizer{});

// What stands for an app or site without a picture: the first character of
// its trimmed name in upper case, "?" for a blank name.
std::string historyContributionInitial(std::string_view name);

}  // namespace orlune
