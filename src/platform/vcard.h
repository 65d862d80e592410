#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// One contact of a vCard (3.0 or 4.0) as the people feature needs it.
struct VCardContact {
  std::string formattedName;           // FN
  std::vector<std::string> nameParts;  // N: family, given, additional, prefixes, suffixes (non-empty ones)
  std::vector<std::string> emails;     // EMAIL values, trimmed
  std::optional<std::string> photo;    // PHOTO bytes as stored (base64 inline or a data: URI)
  bool operator==(const VCardContact&) const = default;
};

inline constexpr std::size_t kMaxVCardFileBytes = 8u << 20;
inline constexpr std::size_t kMaxVCardPhotoBytes = 2u << 20;
inline constexpr std::size_t kMaxVCardsPerFile = 10000;

// The contacts of a vCard text. Folded lines are unfolded; a card without
// END is dropped; a photo that is not valid base64, is larger than the cap
// or points elsewhere (http, file) is left out. Text over the file cap
// gives no contacts.
std::vector<VCardContact> parseVCards(std::string_view text);

// Standard base64 with optional padding and white space; nullopt for
// anything else or a result over maxBytes.
std::optional<std::string> decodeBase64(std::string_view text, std::size_t maxBytes);

}  // namespace orlune
