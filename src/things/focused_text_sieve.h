#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "things/focused_text_reading.h"
#include "things/identifier_grammars.h"

namespace orlune {

// What the focused text of a terminal names: how often each known anchor
// occurs in it as a word, and the identifiers found in it.
struct SieveRead {
  std::map<std::string, int> anchorCounts;
  std::vector<ExtractedIdentifier> identifiers;

  static SieveRead empty() { return {}; }
  bool operator==(const SieveRead&) const = default;
};

// Only the first this many characters of the focused text are looked at.
inline constexpr std::size_t kSieveTextCharacters = 65536;

// The terminals whose focused text the sieve reads.
bool isSieveApplication(std::string_view bundleID);
bool isPasswordManager(std::string_view bundleID);

// Reads the focused text of a sieve terminal and counts the known anchors in
// it. Any other application gives the empty read without a read at all.
SieveRead readSieveText(FocusedTextReading& reader, std::int32_t pid, std::string_view bundleID,
                        const std::set<std::string>& knownAnchors);

// The anchors counted at least `minimumCount` times, plus the significant
// project slugs of the ticket keys found.
std::set<std::string> sieveAnchors(int minimumCount, const SieveRead& read);

}  // namespace orlune
