#pragma once

#include <string>
#include <string_view>

namespace orlune {

// The one name under which every page groups an activity: the stored work
// type or activity label trimmed of white space and line breaks and
// lower-cased, then "read"/"research"/"reference" → "Reading", "code"/
// "building"/"development" → "Coding", "chat"/"messaging"/"communication" →
// "Chatting" and so on; any other text is capitalised ("Code review"), the
// empty text is "Other". Never fails.
std::string canonicalWorkTypeName(std::string_view label);

}  // namespace orlune
