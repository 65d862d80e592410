#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// Activity names as people read them, over one closed table of 29 canonical
// names ("Coding", "Code review", "1:1 chat" …); exact, case-sensitive
// matches only. A name outside the table passes through.

// On its own or opening a sentence: the table name's text, else the name.
std::string localizedHistoryActivityName(std::string_view name, const Localizer& localizer = Localizer{});
// Inside a sentence, after other words: the table name's in-sentence text
// ("code review"), else the whole name lower-cased by the root locale's rules.
std::string historyActivityNameInSentence(std::string_view name, const Localizer& localizer = Localizer{});

}  // namespace orlune
