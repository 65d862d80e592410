#include "things/title_labels.h"

#include <unicode/uchar.h>

#include <array>
#include <vector>

#include "base/ascii_text.h"
#include "base/regex.h"
#include "base/unicode_text.h"
#include "things/pattern_characters.h"
#include "things/text_characters.h"
#include "things/window_title_cleaner.h"

namespace orlune::EntityResolver {
namespace {

constexpr std::array<std::string_view, 17> kProductNames = {
    "Google Chrome",
    "Google Chrome Canary",
    "Chromium",
    "Safari",
    "Safari Technology Preview",
    "Brave",
    "Microsoft Edge",
    "Arc",
    "Vivaldi",
    "Opera",
    "Mozilla Firefox",
    "Firefox",
    "Google Docs",
    "Google Sheets",
    "Google Slides",
    "Google Forms",
    "Slack",
};

bool isDash(char32_t c) { return c == U'-' || c == U'\u2013' || c == U'\u2014' || c == U'|'; }
bool isDashOrDot(char32_t c) { return isDash(c) || c == U'\u00B7'; }

char32_t codePointAt(std::string_view text, std::size_t offset, std::size_t& next) {
  next = offset;
  return decodeUtf8(text, next);
}

char32_t codePointBefore(std::string_view text, std::size_t end, std::size_t& start) {
  return decodeUtf8Before(text, end, start);
}

std::size_t skipWhitespaceBackward(std::string_view text, std::size_t end) {
  while (end > 0) {
    std::size_t start = 0;
    if (!isPatternWhitespace(codePointBefore(text, end, start))) break;
    end = start;
  }
  return end;
}

bool asciiCaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool hasLineTerminator(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      if (byte >= 0x0A && byte <= 0x0D) return true;
      ++offset;
      continue;
    }
    if (isLineTerminator(decodeUtf8(text, offset))) return true;
  }
  return false;
}

// A name the hand matcher compares safely: plain ASCII, not empty, no white
// space at either end.
bool isSimpleName(std::string_view name) {
  if (name.empty() || !isAsciiText(name)) return false;
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  return !space(name.front()) && !space(name.back());
}

std::string escapedLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

// Start of the match of  lead dash lead name \s* $  (leftmost), or npos.
// Lead is \s+ (spaced) or \s*; the match runs to the end anchor it used.
struct TrailingMatch {
  std::size_t start = std::string_view::npos;
  std::size_t end = 0;
};

TrailingMatch findTrailingName(std::string_view text, std::string_view name, bool spaced, bool withDot) {
  const EndAnchors anchors = endAnchors(text);
  // At one start the greedy "\s*" prefers the later anchor.
  for (std::size_t i = anchors.count; i-- > 0;) {
    const std::size_t anchor = anchors.positions[i];
    std::size_t p = skipWhitespaceBackward(text, anchor);
    if (p < name.size() || !asciiCaseEqual(text.substr(p - name.size(), name.size()), name)) continue;
    p -= name.size();
    const std::size_t beforeName = skipWhitespaceBackward(text, p);
    if (spaced && beforeName == p) continue;
    if (beforeName == 0) continue;
    std::size_t dashStart = 0;
    const char32_t dash = codePointBefore(text, beforeName, dashStart);
    if (!(withDot ? isDashOrDot(dash) : isDash(dash))) continue;
    const std::size_t start = skipWhitespaceBackward(text, dashStart);
    if (spaced && start == dashStart) continue;
    return {start, anchor};
  }
  return {};
}

std::string withoutRange(std::string_view text, TrailingMatch match) {
  std::string out(text.substr(0, match.start));
  out.append(text.substr(match.end));
  return out;
}

// "(?i)\s+[-–—|]\s+\d+\s+new\s+items?$"
std::string removeUnreadTail(std::string_view text) {
  const EndAnchors anchors = endAnchors(text);
  for (std::size_t anchor : anchors) {
    std::size_t p = anchor;
    const auto endsWith = [&](std::string_view word) {
      return p >= word.size() && asciiCaseEqual(text.substr(p - word.size(), word.size()), word);
    };
    if (endsWith("s") && p >= 5 && asciiCaseEqual(text.substr(p - 5, 4), "item")) {
      p -= 5;
    } else if (endsWith("item")) {
      p -= 4;
    } else {
      continue;
    }
    std::size_t q = skipWhitespaceBackward(text, p);
    if (q == p) continue;
    p = q;
    if (!endsWith("new")) continue;
    p -= 3;
    q = skipWhitespaceBackward(text, p);
    if (q == p) continue;
    p = q;
    std::size_t digitsStart = p;
    while (digitsStart > 0) {
      std::size_t start = 0;
      if (!isPatternDigit(codePointBefore(text, digitsStart, start))) break;
      digitsStart = start;
    }
    if (digitsStart == p) continue;
    p = digitsStart;
    q = skipWhitespaceBackward(text, p);
    if (q == p || q == 0) continue;
    std::size_t dashStart = 0;
    if (!isDash(codePointBefore(text, q, dashStart))) continue;
    const std::size_t start = skipWhitespaceBackward(text, dashStart);
    if (start == dashStart) continue;
    return withoutRange(text, {start, anchor});
  }
  return std::string(text);
}

bool isWordAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return false;
  std::size_t next = 0;
  return isPatternWordCharacter(codePointAt(text, offset, next));
}

bool isWordBefore(std::string_view text, std::size_t offset) {
  if (offset == 0) return false;
  std::size_t start = 0;
  return isPatternWordCharacter(codePointBefore(text, offset, start));
}

bool isBoundary(std::string_view text, std::size_t offset) {
  return isWordBefore(text, offset) != isWordAt(text, offset);
}

// Offsets after each run of 1..maxCount digits starting at offset, longest
// first (at most two).
struct DigitEnds {
  std::size_t ends[2] = {0, 0};
  std::size_t count = 0;
};

DigitEnds digitEnds(std::string_view text, std::size_t offset, std::size_t maxCount) {
  std::size_t found[2] = {0, 0};
  std::size_t n = 0;
  std::size_t p = offset;
  while (n < maxCount && n < 2 && p < text.size()) {
    std::size_t next = 0;
    if (!isPatternDigit(codePointAt(text, p, next))) break;
    p = next;
    found[n++] = p;
  }
  DigitEnds out;
  for (std::size_t i = 0; i < n; ++i) out.ends[i] = found[n - 1 - i];
  out.count = n;
  return out;
}

std::optional<std::size_t> exactDigits(std::string_view text, std::size_t offset, std::size_t count) {
  const DigitEnds ends = digitEnds(text, offset, count);
  if (ends.count < count) return std::nullopt;
  return ends.ends[0];
}

// End of a clock time starting at offset:
// "\b\d{1,2}:\d{2}(?::\d{2})?\s*(?:[AaPp]\.?[Mm]\.?)?\b", tried in the
// engine's order of preference.
std::optional<std::size_t> clockTimeAt(std::string_view text, std::size_t offset) {
  if (!isBoundary(text, offset)) return std::nullopt;
  const DigitEnds hours = digitEnds(text, offset, 2);
  for (std::size_t h = 0; h < hours.count; ++h) {
    const std::size_t hourEnd = hours.ends[h];
    if (hourEnd >= text.size() || text[hourEnd] != ':') continue;
    const auto minuteEnd = exactDigits(text, hourEnd + 1, 2);
    if (!minuteEnd) continue;
    std::size_t timeEnds[2] = {*minuteEnd, 0};
    std::size_t timeEndCount = 1;
    if (*minuteEnd < text.size() && text[*minuteEnd] == ':') {
      if (auto secondEnd = exactDigits(text, *minuteEnd + 1, 2)) {
        timeEnds[0] = *secondEnd;
        timeEnds[1] = *minuteEnd;
        timeEndCount = 2;
      }
    }
    for (std::size_t te = 0; te < timeEndCount; ++te) {
      const std::size_t timeEnd = timeEnds[te];
      // \s*, longest first.
      std::vector<std::size_t> spaceEnds{timeEnd};
      for (std::size_t p = timeEnd; p < text.size();) {
        std::size_t next = 0;
        if (!isPatternWhitespace(codePointAt(text, p, next))) break;
        p = next;
        spaceEnds.push_back(p);
      }
      for (auto it = spaceEnds.rbegin(); it != spaceEnds.rend(); ++it) {
        const std::size_t s = *it;
        // (?:[AaPp]\.?[Mm]\.?)? — with the marker first, dots greedy.
        if (s < text.size() && (text[s] == 'A' || text[s] == 'a' || text[s] == 'P' || text[s] == 'p')) {
          for (std::size_t m : {s + 2, s + 1}) {
            if (m == s + 2 && !(s + 1 < text.size() && text[s + 1] == '.')) continue;
            if (m < text.size() && (text[m] == 'M' || text[m] == 'm')) {
              const std::size_t afterM = m + 1;
              if (afterM < text.size() && text[afterM] == '.' && isBoundary(text, afterM + 1))
                return afterM + 1;
              if (isBoundary(text, afterM)) return afterM;
            }
          }
        }
        if (isBoundary(text, s)) return s;
      }
    }
  }
  return std::nullopt;
}

std::string removeClockTimes(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto c = static_cast<unsigned char>(text[offset]);
    if (c >= '0' && c <= '9') {
      if (auto end = clockTimeAt(text, offset)) {
        out.append(text.substr(copied, offset - copied));
        copied = offset = *end;
        continue;
      }
    } else if (c >= 0x80) {
      std::size_t next = offset;
      const char32_t cp = decodeUtf8(text, next);
      if (isPatternDigit(cp)) {
        if (auto end = clockTimeAt(text, offset)) {
          out.append(text.substr(copied, offset - copied));
          copied = offset = *end;
          continue;
        }
      }
      offset = next;
      continue;
    }
    ++offset;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

std::string removeProductSuffix(std::string_view text) {
  // Every product pattern ends in "\s*$": the name must end where the
  // trailing white space before an end anchor begins.
  const EndAnchors anchors = endAnchors(text);
  std::size_t nameEnds[2] = {0, 0};
  for (std::size_t i = 0; i < anchors.count; ++i)
    nameEnds[i] = skipWhitespaceBackward(text, anchors.positions[i]);
  for (std::string_view product : kProductNames) {
    bool candidate = false;
    for (std::size_t i = 0; i < anchors.count && !candidate; ++i) {
      const std::size_t p = nameEnds[i];
      candidate =
          p >= product.size() && asciiCaseEqual(text.substr(p - product.size(), product.size()), product);
    }
    if (!candidate) continue;
    const TrailingMatch match = findTrailingName(text, product, /*spaced=*/true, /*withDot=*/false);
    if (match.start != std::string_view::npos) return withoutRange(text, match);
  }
  return std::string(text);
}

// "^[^\p{L}\p{N}]+"
std::string_view dropLeadingSymbols(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t next = 0;
    const auto cp = static_cast<UChar32>(codePointAt(text, offset, next));
    if ((U_GET_GC_MASK(cp) & (U_GC_L_MASK | U_GC_N_MASK)) != 0) break;
    offset = next;
  }
  return text.substr(offset);
}

}  // namespace

std::string collapseWhitespace(std::string_view input) {
  std::string storage;
  const std::string_view text = checkedUtf8(input, storage);
  std::string out;
  out.reserve(text.size());
  bool inSpace = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    // One run of characters that are not white space.
    const std::size_t runStart = offset;
    std::size_t spaceEnd = offset;
    while (offset < text.size()) {
      const auto byte = static_cast<unsigned char>(text[offset]);
      if (byte < 0x80) {
        if (byte == ' ' || (byte >= '\t' && byte <= '\r')) {
          spaceEnd = offset + 1;
          break;
        }
        ++offset;
        continue;
      }
      std::size_t next = offset;
      if (isPatternWhitespace(decodeUtf8(text, next))) {
        spaceEnd = next;
        break;
      }
      offset = next;
    }
    if (offset > runStart) {
      // A leading run writes nothing (out is still empty) and a trailing run
      // is never followed by text, so both ends come out trimmed.
      if (inSpace && !out.empty()) out += ' ';
      out.append(text.substr(runStart, offset - runStart));
      inSpace = false;
    }
    if (offset < text.size()) {
      inSpace = true;
      offset = spaceEnd;
    }
  }
  return out;
}

std::string trimTrailingPunctuation(std::string_view text) {
  const auto opening = [](char32_t closing) -> char32_t {
    switch (closing) {
      case U')':
        return U'(';
      case U']':
        return U'[';
      case U'}':
        return U'{';
      default:
        return 0;
    }
  };
  std::size_t end = text.size();
  if (isAsciiText(text)) {
    while (end > 0) {
      const char c = text[end - 1];
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) break;
      if (const char32_t open = opening(static_cast<char32_t>(c));
          open != 0 && text.substr(0, end - 1).find(static_cast<char>(open)) != std::string_view::npos) {
        break;
      }
      --end;
    }
    return std::string(text.substr(0, end));
  }
  const std::vector<std::size_t> ends = characterEnds(text);
  for (std::size_t i = ends.size(); i-- > 0;) {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    const std::string_view character = text.substr(start, ends[i] - start);
    if (isLetterOrNumberCharacter(character)) return std::string(text.substr(0, ends[i]));
    if (character.size() == 1) {
      if (const char32_t open = opening(static_cast<char32_t>(character[0]));
          open != 0 && text.substr(0, start).find(static_cast<char>(open)) != std::string_view::npos) {
        return std::string(text.substr(0, ends[i]));
      }
    }
  }
  return {};
}

std::string normalizeTitle(std::string_view title) {
  std::string storage;
  const std::string_view valid = checkedUtf8(title, storage);
  std::string text = stripTitleCounters(valid);
  text = removeUnreadTail(text);
  text = removeClockTimes(text);
  text = removeProductSuffix(text);
  text = std::string(dropLeadingSymbols(text));
  text = trimTrailingPunctuation(text);
  return collapseWhitespace(text);
}

std::optional<std::string> stripByline(std::string_view title) {
  std::string storage;
  std::string_view text = checkedUtf8(title, storage);
  if (const std::size_t dot = text.find(" \u00B7 "); dot != std::string_view::npos)
    text = text.substr(0, dot);
  if (text.empty()) return std::nullopt;
  // "(?i)\s+by\s+\S+$"
  std::string cut(text);
  const EndAnchors anchors = endAnchors(text);
  for (std::size_t anchor : anchors) {
    std::size_t p = anchor;
    while (p > 0) {
      std::size_t start = 0;
      if (isPatternWhitespace(codePointBefore(text, p, start))) break;
      p = start;
    }
    if (p == anchor) continue;
    const std::size_t q = skipWhitespaceBackward(text, p);
    if (q == p || q < 2 || !asciiCaseEqual(text.substr(q - 2, 2), "by")) continue;
    const std::size_t start = skipWhitespaceBackward(text, q - 2);
    if (start == q - 2) continue;
    cut = withoutRange(text, {start, anchor});
    break;
  }
  std::string out = collapseWhitespace(cut);
  if (out.empty()) return std::nullopt;
  return out;
}

std::string removeTrailingName(std::string_view input, std::string_view name, TrailingNameForm form) {
  std::string storage;
  const std::string_view text = checkedUtf8(input, storage);
  const bool spaced = form == TrailingNameForm::spacedDash;
  if (isSimpleName(name)) {
    const TrailingMatch match = findTrailingName(text, name, spaced, !spaced);
    return match.start == std::string_view::npos ? std::string(text) : withoutRange(text, match);
  }
  const std::string pattern =
      (spaced ? std::string("\\s+[-\u2013\u2014|]\\s+") : std::string("\\s*[-\u2013\u2014\u00B7|]\\s*")) +
      escapedLiteral(name) + "\\s*$";
  Regex::Options options;
  options.caseInsensitive = true;
  const std::optional<Regex> regex = Regex::compile(pattern, options);
  if (!regex) return std::string(text);
  return regex->replaceAll(text, "");
}

std::string stripTrailingName(std::string_view title, std::string_view name) {
  std::string storage;
  const std::string_view text = checkedUtf8(title, storage);
  std::string out = collapseWhitespace(removeTrailingName(text, name, TrailingNameForm::looseDashOrDot));
  if (out.empty()) return std::string(title);
  return out;
}

std::string titleHead(std::string_view title) {
  std::string storage;
  const std::string_view text = checkedUtf8(title, storage);
  if (hasLineTerminator(text)) {
    static const Regex pattern =
        Regex::literal("^(.+)\\s*[-\u2013\u2014\u00B7|]\\s*([^-\u2013\u2014\u00B7|]+)$");
    const auto match = pattern.firstMatch(text);
    if (!match || !match->groups[0] || !match->groups[1]) return std::string(title);
    const auto group = [&](const Regex::Span& span) {
      return text.substr(span.begin, span.end - span.begin);
    };
    std::string head = collapseWhitespace(group(*match->groups[0]));
    if (head.empty() || collapseWhitespace(group(*match->groups[1])).empty()) return std::string(title);
    return head;
  }
  // Without line ends the greedy head runs to the last separator character.
  std::size_t separator = std::string_view::npos;
  std::size_t separatorEnd = 0;
  for (std::size_t offset = 0; offset < text.size();) {
    const std::size_t start = offset;
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      ++offset;
      if (byte == '-' || byte == '|') {
        separator = start;
        separatorEnd = offset;
      }
      continue;
    }
    if (isDashOrDot(decodeUtf8(text, offset))) {
      separator = start;
      separatorEnd = offset;
    }
  }
  if (separator == std::string_view::npos || separator == 0 || separatorEnd == text.size())
    return std::string(title);
  std::string head = collapseWhitespace(text.substr(0, separator));
  if (head.empty() || collapseWhitespace(text.substr(separatorEnd)).empty()) return std::string(title);
  return head;
}

}  // namespace orlune::EntityResolver
