#include "base/regex.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "base/unicode_text.h"

namespace orlune {

struct Regex::Compiled {
  // RegexPattern is safe to share between threads; matchers are not, so
  // every call makes its own.
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// Bounds the work of one match (ICU counts in steps of a few thousand
// matcher operations; 2000 of them take about a second), so
// a pathological pattern and input cannot hang a thread; a match that runs
// out of time counts as no match.
constexpr int32_t kTimeLimit = 2000;

// The input as UTF-16, with the UTF-8 byte offset of every UTF-16 unit (and
// one past the end), so ICU's offsets map back to the caller's bytes. Invalid
// UTF-8 reads as U+FFFD and keeps its own byte positions.
struct Utf16Text {
  icu::UnicodeString text;
  std::vector<std::size_t> byteOffsets;

  explicit Utf16Text(std::string_view utf8) {
    byteOffsets.reserve(utf8.size() + 1);
    std::size_t offset = 0;
    while (offset < utf8.size()) {
      const std::size_t start = offset;
      const char32_t c = decodeUtf8(utf8, offset);
      text.append(static_cast<UChar32>(c));
      byteOffsets.push_back(start);
      if (c > 0xFFFF) byteOffsets.push_back(start);  // low surrogate: same character
    }
    byteOffsets.push_back(utf8.size());
  }

  std::size_t toBytes(int32_t utf16Offset) const {
    if (utf16Offset < 0) return 0;
    const auto i = static_cast<std::size_t>(utf16Offset);
    if (i >= byteOffsets.size()) return byteOffsets.back();
    return byteOffsets[i];
  }
};

std::optional<Regex::Match> currentMatch(icu::RegexMatcher& matcher, const Utf16Text& input) {
  UErrorCode status = U_ZERO_ERROR;
  Regex::Match match;
  match.whole = {input.toBytes(matcher.start(status)), input.toBytes(matcher.end(status))};
  if (U_FAILURE(status)) return std::nullopt;
  const int32_t groups = matcher.groupCount();
  match.groups.reserve(static_cast<std::size_t>(groups));
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t begin = matcher.start(g, status);
    const int32_t end = matcher.end(g, status);
    if (U_FAILURE(status)) return std::nullopt;
    if (begin < 0) {
      match.groups.emplace_back(std::nullopt);
    } else {
      match.groups.emplace_back(Regex::Span{input.toBytes(begin), input.toBytes(end)});
    }
  }
  return match;
}

// Expands $0–$9 (digits taken greedily while they name a group) and \x
// escapes. A "$" that names no group is kept as text.
void expandTemplate(std::string& out, std::string_view tmpl, std::string_view text,
                    const Regex::Match& match) {
  const std::size_t groupCount = match.groups.size();
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const char c = tmpl[i];
    if (c == '\\' && i + 1 < tmpl.size()) {
      out.push_back(tmpl[++i]);
      continue;
    }
    if (c == '$' && i + 1 < tmpl.size() && tmpl[i + 1] >= '0' && tmpl[i + 1] <= '9') {
      std::size_t group = static_cast<std::size_t>(tmpl[i + 1] - '0');
      if (group > groupCount) {
        out.push_back(c);
        continue;
      }
      std::size_t j = i + 2;
      while (j < tmpl.size() && tmpl[j] >= '0' && tmpl[j] <= '9') {
        const std::size_t longer = group * 10 + static_cast<std::size_t>(tmpl[j] - '0');
        if (longer > groupCount) break;
        group = longer;
        ++j;
      }
      i = j - 1;
      if (group == 0) {
        out.append(text.substr(match.whole.begin, match.whole.end - match.whole.begin));
      } else if (const auto& span = match.groups[group - 1]) {
        out.append(text.substr(span->begin, span->end - span->begin));
      }
      continue;
    }
    out.push_back(c);
  }
}

}  // namespace

Regex::Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options) {
  uint32_t flags = 0;
  if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options.multiline) flags |= UREGEX_MULTILINE;
  if (options.dotAll) flags |= UREGEX_DOTALL;
  const std::string clean = sanitizeUtf8(pattern);
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(clean), flags, parseError, status));
  if (U_FAILURE(status) || !compiled) return std::nullopt;
  auto holder = std::make_shared<Compiled>();
  holder->pattern = std::move(compiled);
  return Regex(std::move(holder));
}

Regex Regex::literal(std::string_view pattern, Options options) {
  auto regex = compile(pattern, options);
  if (!regex) throw std::invalid_argument("regular expression does not compile: " + std::string(pattern));
  return *regex;
}

bool Regex::fullMatch(std::string_view text) const {
  const Utf16Text input(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.text, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kTimeLimit, status);
  if (U_FAILURE(status)) return false;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

bool Regex::contains(std::string_view text) const {
  const Utf16Text input(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.text, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kTimeLimit, status);
  if (U_FAILURE(status)) return false;
  const bool found = matcher->find(0, status);
  return U_SUCCESS(status) && found;
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
  const Utf16Text input(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.text, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kTimeLimit, status);
  if (U_FAILURE(status)) return std::nullopt;
  if (!matcher->find(0, status) || U_FAILURE(status)) return std::nullopt;
  return currentMatch(*matcher, input);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
  std::vector<Match> matches;
  const Utf16Text input(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.text, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kTimeLimit, status);
  if (U_FAILURE(status)) return matches;
  while (matcher->find(status) && U_SUCCESS(status)) {
    auto match = currentMatch(*matcher, input);
    if (!match) break;
    matches.push_back(std::move(*match));
  }
  return matches;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
  const std::vector<Match> matches = allMatches(text);
  if (matches.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const Match& match : matches) {
    out.append(text.substr(copied, match.whole.begin - copied));
    expandTemplate(out, replacementTemplate, text, match);
    copied = match.whole.end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace orlune
