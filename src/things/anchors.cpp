#include "things/anchors.h"

#include <algorithm>
#include <array>

#include "things/slug.h"
#include "things/text_characters.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 23> kStopWords = {
    "the",      "a",     "an",     "and",  "or",   "of",   "in",  "on",   "for",   "to",   "with", "new",
    "untitled", "index", "readme", "main", "home", "page", "doc", "docs", "notes", "file", "files"};

constexpr std::array<AnchorKind, 3> kAllKinds = {AnchorKind::repo, AnchorKind::tracker, AnchorKind::slack};

std::vector<std::string_view> splitAtDash(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t dash = text.find('-', start);
    const std::size_t end = dash == std::string_view::npos ? text.size() : dash;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return pieces;
}

std::optional<std::string> composeAnchor(AnchorKind kind, std::string_view scope, std::string_view value,
                                         bool testHexValue) {
  const std::string scopeSlug = slug(scope);
  const std::string valueSlug = slug(value);
  if (scopeSlug.empty() || valueSlug.empty()) return std::nullopt;
  if (testHexValue) {
    const std::vector<std::string_view> pieces = splitAtDash(valueSlug);
    if (!pieces.empty() && isHexToken(pieces.back())) return std::nullopt;
  }
  std::string anchor(rawValue(kind));
  anchor += '-';
  anchor += std::to_string(characterEnds(scopeSlug).size());
  anchor += '-';
  anchor += scopeSlug;
  anchor += '-';
  anchor += valueSlug;
  return anchor;
}

// Decimal integer as the platform parses it: optional "+", ASCII digits.
std::optional<std::size_t> parseCount(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (std::size_t{1} << 40)) return std::nullopt;  // far past any real anchor
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace

std::string_view rawValue(AnchorKind kind) {
  switch (kind) {
    case AnchorKind::repo:
      return "repo";
    case AnchorKind::tracker:
      return "tracker";
    case AnchorKind::slack:
      return "slack";
  }
  return "repo";
}

std::optional<std::string> makeAnchor(AnchorKind kind, std::string_view scope, std::string_view value) {
  return composeAnchor(kind, scope, value, true);
}

std::optional<std::string> makeSlackAnchor(std::string_view scope, std::string_view value) {
  return composeAnchor(AnchorKind::slack, scope, value, false);
}

std::optional<std::string> trackerProjectAnchor(std::string_view ticketKey, std::string_view scope) {
  const std::vector<std::string_view> pieces = splitAtDash(ticketKey);
  if (pieces.empty()) return std::nullopt;
  const std::string_view projectKey = pieces.front();
  if (!isSignificantAnchor(projectKey)) return std::nullopt;
  return makeAnchor(AnchorKind::tracker, scope, projectKey);
}

std::optional<std::string> anchorValue(std::string_view rawAnchor, AnchorKind kind) {
  const std::string_view kindName = rawValue(kind);
  if (rawAnchor.size() <= kindName.size() || rawAnchor.substr(0, kindName.size()) != kindName ||
      rawAnchor[kindName.size()] != '-') {
    return std::nullopt;
  }
  std::string storage;
  const std::string_view text = validUtf8(rawAnchor, storage);
  const std::string_view rest = text.substr(kindName.size() + 1);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<std::size_t> count = parseCount(rest.substr(0, dash));
  if (!count || *count < 1) return std::nullopt;
  const std::string_view tail = rest.substr(dash + 1);
  if (tail.size() <= *count) return std::nullopt;  // fewer bytes than n + 1 characters
  const std::vector<std::size_t> ends = characterEnds(tail);
  if (ends.size() <= *count) return std::nullopt;
  const std::size_t separatorStart = ends[*count - 1];
  const std::size_t separatorEnd = ends[*count];
  if (tail.substr(separatorStart, separatorEnd - separatorStart) != "-") return std::nullopt;
  const std::string_view value = tail.substr(separatorEnd);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> anchorTokens(std::string_view rawAnchor) {
  std::string storage;
  const std::string_view anchor = validUtf8(rawAnchor, storage);
  for (AnchorKind kind : kAllKinds) {
    if (anchorValue(anchor, kind)) return {std::string(anchor)};
  }
  std::vector<std::string> tokens;
  for (std::string_view piece : splitAtDash(anchor)) tokens.emplace_back(piece);
  return tokens;
}

bool isHexToken(std::string_view token) {
  if (token.size() < 5) return false;
  bool hasDigit = false;
  for (char c : token) {
    if (c >= '0' && c <= '9') {
      hasDigit = true;
    } else if (!(c >= 'a' && c <= 'f')) {
      return false;
    }
  }
  return hasDigit;
}

std::string ticketProjectSlug(std::string_view ticketKey) {
  const std::vector<std::string_view> pieces = splitAtDash(ticketKey);
  return pieces.empty() ? std::string() : slug(pieces.front());
}

bool isAnchorStopWord(std::string_view word) {
  return std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end();
}

bool isSignificantAnchor(std::string_view rawAnchor) {
  std::string storage;
  const std::string_view anchor = validUtf8(rawAnchor, storage);
  for (AnchorKind kind : kAllKinds) {
    if (anchorValue(anchor, kind)) return true;
  }
  if (anchor.empty()) return false;
  if (isAnchorStopWord(anchor)) return false;
  const std::vector<std::string> tokens = anchorTokens(anchor);
  if (tokens.empty()) return true;
  return !isHexToken(tokens.back());
}

}  // namespace orlune
