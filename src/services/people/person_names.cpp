#include "services/people/person_names.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "base/unicode_text.h"

namespace orlune {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The extended grapheme clusters of text, each as UTF-16.
std::vector<icu::UnicodeString> graphemes(const icu::UnicodeString& text) {
  std::vector<icu::UnicodeString> out;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) {
    // Without break data every code point stands alone.
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
      out.push_back(icu::UnicodeString(text, i, text.moveIndex32(i, 1) - i));
    }
    return out;
  }
  it->setText(text);
  std::int32_t start = it->first();
  for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    out.push_back(icu::UnicodeString(text, start, end - start));
  }
  return out;
}

UChar32 firstScalar(const icu::UnicodeString& cluster) { return cluster.isEmpty() ? 0 : cluster.char32At(0); }

bool isWhitespaceCluster(const icu::UnicodeString& cluster) {
  return isWhitespaceOrNewline(static_cast<char32_t>(firstScalar(cluster)));
}

// A letter or a number as a person sees one: the cluster's first scalar is
// alphabetic or has a numeric type ("٤", "½" and "Ⅻ" count).
bool isLetterOrNumberCluster(const icu::UnicodeString& cluster) {
  const UChar32 c = firstScalar(cluster);
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
         u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

icu::UnicodeString lowercased(const icu::UnicodeString& text) {
  icu::UnicodeString out(text);
  out.toLower(icu::Locale::getRoot());
  return out;
}

std::string lettersAndNumbersNfc(const icu::UnicodeString& text) {
  icu::UnicodeString kept;
  for (const auto& cluster : graphemes(text)) {
    if (isLetterOrNumberCluster(cluster)) kept.append(cluster);
  }
  return toNfc(toUtf8(kept));
}

// Each run of letters starts with its title-case form, the rest of the run
// lower-cased; a letter after a digit, hyphen or space starts a new run
// ("mary-jane" → "Mary-Jane"). Case-ignorable characters (apostrophes,
// combining marks) neither start nor end a run.
std::string capitalized(std::string_view text) {
  const icu::UnicodeString source = fromUtf8(text);
  icu::UnicodeString out;
  icu::UnicodeString run;
  auto flush = [&] {
    if (run.isEmpty()) return;
    run.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
    out.append(run);
    run.remove();
  };
  for (std::int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
    const UChar32 c = source.char32At(i);
    const bool ignorable = u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE);
    if (u_isalpha(c) && !ignorable) {
      run.append(c);
    } else if (ignorable && !run.isEmpty()) {
      run.append(c);
    } else {
      flush();
      out.append(c);
    }
  }
  flush();
  return toUtf8(out);
}

std::string replaceAll(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

}  // namespace

PersonNameAndEmail personDisplayNameAndEmail(std::string_view identity) {
  const bool isEmail =
      identity.find('@') != std::string_view::npos && identity.find(' ') == std::string_view::npos;
  if (!isEmail) return {std::string(identity), std::nullopt};
  std::string_view local = identity;
  std::size_t start = 0;
  while (start <= identity.size()) {
    const std::size_t at = identity.find('@', start);
    const std::size_t end = at == std::string_view::npos ? identity.size() : at;
    if (end > start) {
      local = identity.substr(start, end - start);
      break;
    }
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  std::string name = replaceAll(replaceAll(std::string(local), '.', ' '), '_', ' ');
  return {capitalized(sanitizeUtf8(name)), std::string(identity)};
}

std::string personMatchingKey(std::string_view name) {
  const auto clusters = graphemes(fromUtf8(sanitizeUtf8(name)));
  // Trimmed, then split at white space: the first word is the first run of
  // clusters that are not white space.
  icu::UnicodeString word;
  bool started = false;
  for (const auto& cluster : clusters) {
    if (isWhitespaceCluster(cluster)) {
      if (started) break;
      continue;
    }
    started = true;
    word.append(cluster);
  }
  return lettersAndNumbersNfc(lowercased(word));
}

std::string channelMatchingKey(std::string_view label) {
  return lettersAndNumbersNfc(lowercased(fromUtf8(sanitizeUtf8(label))));
}

bool looksLikeChannelName(std::string_view label) {
  const std::string trimmed = trimWhitespaceAndNewlines(label);
  if (!trimmed.empty() && trimmed.front() == '#') return true;
  if (trimmed.find(' ') != std::string::npos) return false;
  if (trimmed.find('-') == std::string::npos && trimmed.find('_') == std::string::npos) return false;
  return trimmed == toLowercase(trimmed);
}

}  // namespace orlune
