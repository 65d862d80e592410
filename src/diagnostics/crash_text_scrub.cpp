#include "diagnostics/crash_text_scrub.h"

#include <unicode/uchar.h>

#include "base/regex.h"
#include "base/unicode_text.h"

namespace orlune {

namespace {

// The three redactions, compiled once and applied in this order.
struct CrashTextRedactions {
  Regex webAddress = Regex::literal(R"([A-Za-z][A-Za-z0-9+.-]*://\S+)");
  Regex emailAddress = Regex::literal(R"([^\s@]+@[^\s@]+\.[^\s@]+)");
  // From a "~" or "/" that does not follow a letter, digit, "_" or ".", up to
  // the next quote, closing parenthesis or bracket, comma or semicolon.
  Regex filePath = Regex::literal(R"((?<![A-Za-z0-9_.])[~/][^"')\],;]*)");
};

const CrashTextRedactions& crashTextRedactions() {
  static const CrashTextRedactions redactions;  // built once, thread-safely
  return redactions;
}

constexpr int kMaxRedactionRounds = 8;

bool isScrubbedControl(char32_t c) {
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

bool isScrubbedWhitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Steps 2 and 3: controls to spaces, then whitespace runs to one space,
// without leading or trailing whitespace.
std::string collapsedCrashText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    char32_t c = decodeUtf8(text, offset);
    if (isScrubbedControl(c)) c = U' ';
    if (isScrubbedWhitespace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    appendUtf8(out, c);
  }
  return out;
}

// One round of the three redactions, in order. The marker holds neither "$"
// nor "\", so it is taken literally. A pattern is tried only on a text that
// holds the character every match of it needs.
std::string redactedCrashText(std::string text, const CrashTextRedactions& redactions) {
  if (text.find("://") != std::string::npos) {
    text = redactions.webAddress.replaceAll(text, kCrashRedactionMarker);
  }
  if (text.find('@') != std::string::npos) {
    text = redactions.emailAddress.replaceAll(text, kCrashRedactionMarker);
  }
  if (text.find_first_of("/~") != std::string::npos) {
    text = redactions.filePath.replaceAll(text, kCrashRedactionMarker);
  }
  return text;
}

// The first maxScalars scalars of valid UTF-8 text.
std::string_view firstCrashScalars(std::string_view text, std::size_t maxScalars) {
  std::size_t offset = 0;
  for (std::size_t count = 0; count < maxScalars && offset < text.size(); ++count) decodeUtf8(text, offset);
  return text.substr(0, offset);
}

std::string_view trimmedSpacesAndTabs(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> scrubCrashText(const std::optional<std::string>& text, std::size_t maxScalars) {
  if (!text) return std::nullopt;
  std::string scrubbed = collapsedCrashText(*text);
  const CrashTextRedactions& redactions = crashTextRedactions();
  // One round can leave an address the round itself made ("a@b.cd@e.org"
  // leaves "[redacted]@e.org"; "x@/y@@,e.org" leaves "x@[redacted],e.org"),
  // so while a round changes the text and an "@" is left, another follows;
  // a scrubbed text then scrubs to itself. Web addresses and paths cannot be
  // made this way. Each changing round removes an "@", "/" or "~" and the
  // marker adds none; a text still changing after kMaxRedactionRounds is
  // dropped.
  bool settled = false;
  for (int round = 0; round < kMaxRedactionRounds && !settled; ++round) {
    std::string redacted = redactedCrashText(scrubbed, redactions);
    settled = redacted == scrubbed || redacted.find('@') == std::string::npos;
    scrubbed = std::move(redacted);
  }
  if (!settled) return std::nullopt;
  const std::string_view result = trimmedSpacesAndTabs(firstCrashScalars(scrubbed, maxScalars));
  if (result.empty()) return std::nullopt;
  return std::string(result);
}

}  // namespace orlune
