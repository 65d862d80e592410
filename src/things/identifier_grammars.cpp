#include "things/identifier_grammars.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/unicode_text.h"
#include "things/identifier_scanners.h"
#include "things/link_detector.h"
#include "things/pattern_characters.h"
#include "things/text_characters.h"
#include "things/url_sanitizer.h"

namespace orlune::IdentifierGrammars {
namespace {

constexpr std::size_t kMaxTicketKeyLength = 20;
constexpr std::size_t kMaxPathLength = 200;
constexpr std::size_t kMaxRepoReferenceLength = 140;
constexpr std::size_t kMaxCommitHashLength = 40;
constexpr std::size_t kMaxLinkLength = 200;

using Kind = ExtractedIdentifier::Kind;

bool containsIgnoringAsciiCase(std::string_view text, std::string_view lowerNeedle) {
  if (lowerNeedle.size() > text.size()) return false;
  for (std::size_t i = 0; i + lowerNeedle.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < lowerNeedle.size() && same; ++j) {
      char c = text[i + j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == lowerNeedle[j];
    }
    if (same) return true;
  }
  return false;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool hasHexRun(std::string_view text, std::size_t length) {
  std::size_t run = 0;
  for (char c : text) {
    run = isHexDigit(c) ? run + 1 : 0;
    if (run >= length) return true;
  }
  return false;
}

void replaceAll(std::string& text, std::string_view needle, std::string_view replacement) {
  if (needle.empty()) return;
  std::string result;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(needle, from);
    if (at == std::string::npos) break;
    result.append(text, from, at - from);
    result += replacement;
    from = at + needle.size();
  }
  if (from == 0) return;
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

class IdentifierList {
 public:
  bool full() const { return items_.size() >= kMaxIdentifiers; }
  void add(Kind kind, std::string value) {
    if (full()) return;
    ExtractedIdentifier identifier{kind, std::move(value)};
    if (std::find(items_.begin(), items_.end(), identifier) != items_.end()) return;
    items_.push_back(std::move(identifier));
  }
  std::vector<ExtractedIdentifier> take() { return std::move(items_); }

 private:
  std::vector<ExtractedIdentifier> items_;
};

// Links come first; each matched text is blanked out of the working text so
// later grammars do not report pieces of a URL again.
void extractLinks(std::string& working, IdentifierList& list) {
  if (!containsIgnoringAsciiCase(working, "http://") && !containsIgnoringAsciiCase(working, "https://")) {
    return;
  }
  struct Kept {
    std::string matched;
    std::string cleaned;
  };
  std::vector<Kept> kept;
  std::unordered_map<std::string, std::optional<std::string>> cleanedByUrl;
  for (const DetectedLink& link : detectLinks(working)) {
    const std::size_t colon = link.url.find(':');
    if (colon == std::string::npos) continue;
    const std::string scheme = toLowercase(std::string_view(link.url).substr(0, colon));
    if (scheme != "http" && scheme != "https") continue;
    // Terminal text repeats the same links; clean each distinct one once.
    auto [cached, fresh] = cleanedByUrl.try_emplace(link.url);
    if (fresh) cached->second = sanitizedURL(std::string_view(link.url));
    std::optional<std::string> cleaned = cached->second;
    if (!cleaned || characterEnds(*cleaned).size() > kMaxLinkLength) continue;
    kept.push_back({working.substr(link.begin, link.end - link.begin), std::move(*cleaned)});
  }
  // A matched text never holds white space, so blanking it cannot create a
  // new occurrence of it: each distinct text needs blanking once.
  std::unordered_set<std::string> blanked;
  for (Kept& link : kept) {
    list.add(Kind::link, std::move(link.cleaned));
    if (blanked.insert(link.matched).second) replaceAll(working, link.matched, " ");
  }
}

// Neither "/" nor a letter nor a number.
bool isStandaloneNeighbour(char32_t c) { return c != '/' && !isLetterCodePoint(c) && !isNumberCodePoint(c); }

bool repoReferenceStandsAlone(std::string_view text, const IdentifierSpan& span) {
  char32_t before = ' ';
  if (span.begin > 0) {
    std::size_t offset = characterStartBefore(text, span.begin);
    before = decodeUtf8(text, offset);
  }
  char32_t after = ' ';
  if (span.end < text.size()) {
    std::size_t offset = span.end;
    after = decodeUtf8(text, offset);
    // A combining mark right after the match joins the match's last
    // character, and that cluster is what stands at the end of the match.
    if (continuesCluster(text, span.end)) after = static_cast<unsigned char>(text[span.end - 1]);
  }
  return isStandaloneNeighbour(before) && isStandaloneNeighbour(after);
}

std::string_view spanText(std::string_view text, const IdentifierSpan& span) {
  return text.substr(span.begin, span.end - span.begin);
}

}  // namespace

const Compiled& compiled() {
  static const Compiled grammars{
      Regex::compile(R"(\b[A-Z][A-Z0-9]{1,9}-[0-9]{1,6}\b)"),
      Regex::compile(R"([A-Za-z0-9_.-]{1,39}/[A-Za-z0-9_.-]{1,100})"),
      Regex::compile(R"(\b(?=[0-9a-f]*[0-9])(?=[0-9a-f]*[a-f])[0-9a-f]{7,40}\b)"),
      Regex::compile(R"((?:/[A-Za-z0-9._~-]+){2,})"),
  };
  return grammars;
}

std::vector<ExtractedIdentifier> extract(std::string_view rawText) {
  if (rawText.empty()) return {};
  std::string working = boundedText(rawText, kMaxTextBytes);
  IdentifierList list;
  extractLinks(working, list);

  const bool hasDash = working.find('-') != std::string::npos;
  const bool hasSlash = working.find('/') != std::string::npos;
  const bool hasHex = hasHexRun(working, 7);
  if (!hasDash && !hasSlash && !hasHex) return list.take();

  const std::vector<IdentifierSpan> tickets =
      hasDash ? scanTicketKeys(working) : std::vector<IdentifierSpan>{};
  const std::vector<IdentifierSpan> paths =
      hasSlash ? scanAbsolutePaths(working) : std::vector<IdentifierSpan>{};
  const std::vector<IdentifierSpan> repos =
      hasSlash ? scanRepoReferences(working) : std::vector<IdentifierSpan>{};
  const std::vector<IdentifierSpan> hashes =
      hasHex ? scanCommitHashes(working) : std::vector<IdentifierSpan>{};

  // Every grammar matches ASCII only, so bytes count characters here.
  for (const IdentifierSpan& match : tickets) {
    const std::string_view key = spanText(working, match);
    if (key.size() <= kMaxTicketKeyLength) list.add(Kind::ticketKey, std::string(key));
  }
  for (const IdentifierSpan& match : paths) {
    const std::string_view path = spanText(working, match);
    if (path.size() <= kMaxPathLength) list.add(Kind::filePath, std::string(path));
  }
  for (const IdentifierSpan& match : repos) {
    const std::string_view reference = spanText(working, match);
    if (reference.size() <= kMaxRepoReferenceLength && repoReferenceStandsAlone(working, match)) {
      list.add(Kind::repoReference, std::string(reference));
    }
  }
  for (const IdentifierSpan& match : hashes) {
    const std::string_view hash = spanText(working, match);
    if (hash.size() <= kMaxCommitHashLength) list.add(Kind::commitHash, std::string(hash));
  }
  return list.take();
}

std::optional<std::string> ticketKey(std::string_view text) {
  // Longer than 20 bytes is either more than 20 characters or holds
  // characters outside the grammar.
  if (text.empty() || text.size() > kMaxTicketKeyLength) return std::nullopt;
  if (!isWholeTicketKey(text)) return std::nullopt;
  return std::string(text);
}

bool isCommitHash(std::string_view text) {
  if (text.size() < 7) return false;
  bool hasDigit = false;
  bool hasLetter = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      hasDigit = true;
    } else if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
      hasLetter = true;
    } else {
      return false;
    }
  }
  return hasDigit && hasLetter;
}

}  // namespace orlune::IdentifierGrammars
