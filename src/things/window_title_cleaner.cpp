#include "things/window_title_cleaner.h"

#include <unicode/uchar.h>

#include <array>
#include <vector>

#include "base/ascii_text.h"
#include "base/unicode_text.h"
#include "things/pattern_characters.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 3> kDecorationSeparators = {" - ", " \u2014 ", " \u2013 "};

constexpr std::array<std::string_view, 9> kBrowserNames = {"Google Chrome",   "Chromium", "Brave",
                                                           "Microsoft Edge",  "Vivaldi",  "Opera",
                                                           "Mozilla Firefox", "Firefox",  "Safari"};

// Where a decoration separator followed by a browser name starts and ends in
// the title, and its place in the search order (browser, then separator).
struct BrowserHit {
  std::size_t at = 0;
  std::size_t end = 0;
  std::size_t order = 0;
};

// Every separator + browser name occurrence, in one pass over the title.
std::vector<BrowserHit> browserHits(std::string_view title) {
  std::vector<BrowserHit> hits;
  std::size_t at = title.find(' ');
  while (at != std::string_view::npos) {
    for (std::size_t s = 0; s < kDecorationSeparators.size(); ++s) {
      const std::string_view separator = kDecorationSeparators[s];
      if (title.compare(at, separator.size(), separator) != 0) continue;
      const std::size_t nameStart = at + separator.size();
      for (std::size_t b = 0; b < kBrowserNames.size(); ++b) {
        const std::string_view name = kBrowserNames[b];
        if (title.compare(nameStart, name.size(), name) != 0) continue;
        const std::size_t end = nameStart + name.size();
        if (!continuesCluster(title, end)) hits.push_back({at, end, b * kDecorationSeparators.size() + s});
      }
    }
    at = title.find(' ', at + 1);
  }
  return hits;
}

// Start of the match of `literal` + digits + ` ` + word + optional "s" that
// ends at `end`, for the "… \d+ pages?$" style patterns; npos when none.
// `dashes` lists the accepted one-character dashes.
std::size_t counterTailStart(std::string_view text, std::size_t end, std::string_view word,
                             std::initializer_list<std::string_view> dashes) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::string_view head = text.substr(0, end);
  if (head.ends_with('s') && head.substr(0, head.size() - 1).ends_with(word)) {
    head.remove_suffix(word.size() + 1);
  } else if (head.ends_with(word)) {
    head.remove_suffix(word.size());
  } else {
    return kNone;
  }
  if (!head.ends_with(' ')) return kNone;
  head.remove_suffix(1);
  std::size_t digitsStart = head.size();
  while (digitsStart > 0) {
    std::size_t start = 0;
    if (!isPatternDigit(decodeUtf8Before(head, digitsStart, start))) break;
    digitsStart = start;
  }
  if (digitsStart == head.size()) return kNone;
  head = head.substr(0, digitsStart);
  if (!head.ends_with(' ')) return kNone;
  head.remove_suffix(1);
  for (std::string_view dash : dashes) {
    if (head.ends_with(dash) && head.substr(0, head.size() - dash.size()).ends_with(' ')) {
      return head.size() - dash.size() - 1;
    }
  }
  return kNone;
}

// Start of the leftmost match of one trailing-decoration pattern.
std::size_t trailingDecorationStart(std::string_view text, int pattern) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t best = kNone;
  for (std::size_t anchor : endAnchors(text)) {
    std::size_t start = kNone;
    switch (pattern) {
      case 0: {  // " \[Compatibility Mode\]$"
        constexpr std::string_view kMarker = " [Compatibility Mode]";
        if (text.substr(0, anchor).ends_with(kMarker)) start = anchor - kMarker.size();
        break;
      }
      case 1:  // " [–—-] \d+ pages?$"
        start = counterTailStart(text, anchor, "page", {"\u2013", "\u2014", "-"});
        break;
      case 2: {  // " [–—-] Edited$"
        for (std::string_view marker : {" \u2013 Edited", " \u2014 Edited", " - Edited"}) {
          if (text.substr(0, anchor).ends_with(marker)) start = anchor - marker.size();
        }
        break;
      }
      default:  // " [–—|-] \d+ new items?$"
        start = counterTailStart(text, anchor, "new item", {"\u2013", "\u2014", "|", "-"});
        break;
    }
    if (start < best) best = start;
  }
  return best;
}

// True when a cluster boundary separates text[..at) from text[at..).
bool isClusterBoundary(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return true;
  const auto next = static_cast<unsigned char>(text[at]);
  if (next < 0x80 && next != '\n') {
    // Only a prepended mark can join an ASCII character to the one before it.
    std::size_t start = 0;
    const char32_t before = decodeUtf8Before(text, at, start);
    if (before < 0x80) return true;
    return u_getIntPropertyValue(static_cast<UChar32>(before), UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_PREPEND;
  }
  return graphemeCount(text.substr(0, at)) + graphemeCount(text.substr(at)) == graphemeCount(text);
}

// Both texts already composed (NFC).
std::optional<std::string> droppingComposedSuffix(std::string_view text, std::string_view suffix) {
  if (suffix.empty()) return std::string(text);
  if (!text.ends_with(suffix)) return std::nullopt;
  const std::size_t cut = text.size() - suffix.size();
  if (!isClusterBoundary(text, cut)) return std::nullopt;
  return std::string(text.substr(0, cut));
}

}  // namespace

std::optional<std::string> droppingCharacterSuffix(std::string_view text, std::string_view suffix) {
  if (suffix.empty()) return std::string(text);
  if (text.ends_with(suffix)) {
    const std::size_t cut = text.size() - suffix.size();
    if (isClusterBoundary(text, cut)) return std::string(text.substr(0, cut));
  }
  if (isAsciiText(text) && isAsciiText(suffix)) return std::nullopt;
  // Canonically equivalent spellings (composed and decomposed accents).
  const std::string nfcText = toNfc(text);
  const std::string nfcSuffix = toNfc(suffix);
  if (!std::string_view(nfcText).ends_with(nfcSuffix)) return std::nullopt;
  const std::size_t cut = nfcText.size() - nfcSuffix.size();
  if (!isClusterBoundary(nfcText, cut)) return std::nullopt;
  const std::size_t keep = graphemeCount(std::string_view(nfcText).substr(0, cut));
  return graphemePrefix(text, keep);
}

std::string stripTitleCounters(std::string_view input) {
  std::string_view text = input;
  // "^\(\d+\)\s*"
  if (text.starts_with('(')) {
    std::size_t offset = 1;
    std::size_t digits = 0;
    while (offset < text.size()) {
      std::size_t next = offset;
      if (!isPatternDigit(decodeUtf8(text, next))) break;
      offset = next;
      ++digits;
    }
    if (digits > 0 && offset < text.size() && text[offset] == ')') {
      ++offset;
      while (offset < text.size()) {
        std::size_t next = offset;
        if (!isPatternWhitespace(decodeUtf8(text, next))) break;
        offset = next;
      }
      text.remove_prefix(offset);
    }
  }
  // "\s*\(\d+\)\s*$": the match runs to the end of the text, through all
  // trailing white space; it starts at the white space before the "(".
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = 0;
    if (!isPatternWhitespace(decodeUtf8Before(text, end, start))) break;
    end = start;
  }
  if (end > 0 && text[end - 1] == ')') {
    std::size_t digitsStart = end - 1;
    while (digitsStart > 0) {
      std::size_t start = 0;
      if (!isPatternDigit(decodeUtf8Before(text, digitsStart, start))) break;
      digitsStart = start;
    }
    if (digitsStart < end - 1 && digitsStart > 0 && text[digitsStart - 1] == '(') {
      std::size_t matchStart = digitsStart - 1;
      while (matchStart > 0) {
        std::size_t start = 0;
        if (!isPatternWhitespace(decodeUtf8Before(text, matchStart, start))) break;
        matchStart = start;
      }
      return std::string(text.substr(0, matchStart));
    }
  }
  return std::string(text);
}

std::string cleanWindowTitle(std::string_view rawTitle, std::string_view rawAppName,
                             const std::optional<std::string>& learnedSuffix) {
  // Characters compare by canonical equivalence: work on the composed form.
  std::string title = composedText(boundedText(rawTitle, kMaxWindowTitleBytes));
  const std::string appName = composedText(boundedText(rawAppName, kMaxWindowTitleBytes));

  // 1. Browser product names, wherever they occur. Searching browser by
  // browser and separator by separator in the ever shorter title finds, for
  // each pair, the first occurrence that still lies wholly inside it.
  const std::vector<BrowserHit> hits = browserHits(title);
  if (!hits.empty()) {
    std::size_t length = title.size();
    for (std::size_t order = 0; order < kBrowserNames.size() * kDecorationSeparators.size(); ++order) {
      for (const BrowserHit& hit : hits) {
        if (hit.order == order && hit.end <= length) {
          length = hit.at;
          break;
        }
      }
    }
    title.resize(length);
  }

  // 2. The application's own name at the end.
  for (std::string_view separator : kDecorationSeparators) {
    std::string tail(separator);
    tail += appName;
    if (auto shorter = droppingComposedSuffix(title, tail)) title = std::move(*shorter);
  }

  // 3. Trailing decorations.
  for (int pattern = 0; pattern < 4; ++pattern) {
    const std::size_t start = trailingDecorationStart(title, pattern);
    if (start != std::string::npos) title.resize(start);
  }

  // 4. The learned per-application suffix, unless it is all there is.
  if (learnedSuffix && !learnedSuffix->empty()) {
    const std::string suffix = composedText(boundedText(*learnedSuffix, kMaxWindowTitleBytes));
    if (auto shorter = droppingComposedSuffix(title, suffix); shorter && !shorter->empty()) {
      title = std::move(*shorter);
    }
  }

  // 5 and 6.
  return trimSpacesAndTabs(stripTitleCounters(title));
}

}  // namespace orlune
