#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The matching rules of people. They are shared by the people tables, the
// You-profile queries and the SQL function orlune_person_key, and must give
// the same result everywhere.

struct PersonNameAndEmail {
  std::string displayName;
  std::optional<std::string> email;
  bool operator==(const PersonNameAndEmail&) const = default;
};

// An identity with "@" and no space is an e-mail address: its first
// non-empty "@" piece with "." and "_" turned into spaces, capitalised word by
// word, and the identity itself as the e-mail. Anything else is a name.
PersonNameAndEmail personDisplayNameAndEmail(std::string_view identity);

// The first white-space separated word, lower-cased, keeping only the
// characters (grapheme clusters) whose first scalar is alphabetic or numeric;
// the result is in NFC so canonically equal spellings give equal keys.
// Empty means the name yields no person.
std::string personMatchingKey(std::string_view name);

// The whole text lower-cased with every character that is not a letter or a
// number removed (NFC): the canonical text of a chat channel.
std::string channelMatchingKey(std::string_view label);

// "#general", "design-team" and "eng_oncall" are channels; "general",
// "Design-Team" and "Jane Doe" are not.
bool looksLikeChannelName(std::string_view label);

}  // namespace orlune
