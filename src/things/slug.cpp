#include "things/slug.h"

#include "base/unicode_text.h"
#include "things/text_characters.h"

namespace orlune {

namespace {

// The split of valid UTF-8 text.
std::vector<std::string> splitValid(std::string_view text, std::size_t maxSplits, bool omitEmpty) {
  std::vector<std::string> pieces;
  if (maxSplits == 0 || text.empty()) {
    if (!text.empty() || !omitEmpty) pieces.emplace_back(text);
    return pieces;
  }
  const std::vector<std::size_t> ends = characterEnds(text);
  std::size_t pieceStart = 0;
  std::size_t characterStart = 0;
  for (std::size_t end : ends) {
    const std::string_view character(text.data() + characterStart, end - characterStart);
    const std::size_t thisStart = characterStart;
    characterStart = end;
    if (isLetterOrNumberCharacter(character)) continue;
    bool appended = false;
    if (!(thisStart == pieceStart && omitEmpty)) {
      pieces.emplace_back(text.substr(pieceStart, thisStart - pieceStart));
      appended = true;
    }
    pieceStart = end;
    if (appended && pieces.size() == maxSplits) break;
  }
  if (pieceStart != text.size() || !omitEmpty) pieces.emplace_back(text.substr(pieceStart));
  return pieces;
}

}  // namespace

std::vector<std::string> splitOnNonAlphanumerics(std::string_view rawText, std::size_t maxSplits,
                                                 bool omitEmpty) {
  std::string storage;
  return splitValid(validUtf8(rawText, storage), maxSplits, omitEmpty);
}

std::string slug(std::string_view text) {
  std::string result;
  bool asciiOnly = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      asciiOnly = false;
      break;
    }
  }
  if (asciiOnly) {
    // Fast path: ASCII letters and digits are the only letters and numbers.
    bool pendingDash = false;
    for (char c : text) {
      const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (!alnum) {
        pendingDash = !result.empty();
        continue;
      }
      if (pendingDash) result.push_back('-');
      pendingDash = false;
      result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return result;
  }
  // The split of the lower-cased text, joined with "-" as it is walked.
  std::string storage;
  const std::string lower = toLowercase(validUtf8(text, storage));
  bool pendingDash = false;
  std::size_t start = 0;
  for (std::size_t end : characterEnds(lower)) {
    const std::string_view character(lower.data() + start, end - start);
    start = end;
    if (!isLetterOrNumberCharacter(character)) {
      pendingDash = !result.empty();
      continue;
    }
    if (pendingDash) result.push_back('-');
    pendingDash = false;
    result += character;
  }
  return result;
}

}  // namespace orlune
