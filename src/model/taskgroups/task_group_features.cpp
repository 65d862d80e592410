#include "model/taskgroups/task_group_features.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/slug.h"
#include "things/text_characters.h"

namespace orlune::TaskGroups {

namespace {

constexpr std::array<std::string_view, 48> kTitleStopWords{
    "the",    "a",           "an",     "and",       "or",    "of",    "to",   "in",     "on",      "for",
    "with",   "at",          "by",     "from",      "is",    "are",   "be",   "new",    "open",    "untitled",
    "home",   "page",        "my",     "your",      "it",    "as",    "that", "this",   "mozilla", "firefox",
    "safari", "chrome",      "google", "microsoft", "apple", "edge",  "arc",  "window", "tab",     "tabs",
    "app",    "application", "com",    "www",       "http",  "https", "html", "index"};

constexpr std::array<std::string_view, 6> kGenericIdentityPrefixes{
    "app:", "private-app:", "repo:", "project:", "site:", "agent:"};

bool isTermPunctuation(std::string_view character) {
  return character.size() == 1 && (character[0] == '_' || character[0] == '+' || character[0] == '#' ||
                                   character[0] == '.' || character[0] == '-');
}

bool isEndTrimmedTermByte(char c) { return c == '.' || c == '-' || c == '_'; }

// How a finished term's length is counted.
enum class TermLength { bytes, codePoints, characters };

std::size_t codePointCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Trims ". - _" from both ends and keeps the term when it is at least two
// characters long and no stop word.
void finishTitleTerm(std::string& term, TermLength counting, std::set<std::string>& terms) {
  std::size_t first = 0;
  std::size_t last = term.size();
  while (first < last && isEndTrimmedTermByte(term[first])) ++first;
  while (last > first && isEndTrimmedTermByte(term[last - 1])) --last;
  if (last - first >= 2) {
    std::string_view trimmed(term.data() + first, last - first);
    const std::size_t length = counting == TermLength::bytes        ? trimmed.size()
                               : counting == TermLength::codePoints ? codePointCount(trimmed)
                                                                    : graphemeCount(trimmed);
    if (length >= 2 && !isTitleStopWord(trimmed)) terms.emplace(trimmed);
  }
  term.clear();
}

// True when every character of the text is a single code point: no code
// point outside ASCII can join its neighbour into one character (combining
// marks, joiners, Hangul jamo, regional indicators and the like).
bool hasOnlySingleCodePointCharacters(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (static_cast<unsigned char>(text[offset]) < 0x80) {
      ++offset;
      continue;
    }
    const char32_t c = decodeUtf8(text, offset);
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_OTHER)
      return false;
  }
  return true;
}

bool isAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void addTitleTerms(std::string_view rawText, std::set<std::string>& terms) {
  const std::string trimmed = trimWhitespaceAndNewlines(rawText);
  if (trimmed.empty()) return;
  std::string term;
  if (isAsciiText(trimmed)) {
    for (char c : trimmed) {
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      const bool keep = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_' ||
                        lower == '+' || lower == '#' || lower == '.' || lower == '-';
      if (keep) {
        term.push_back(lower);
      } else {
        finishTitleTerm(term, TermLength::bytes, terms);
      }
    }
    finishTitleTerm(term, TermLength::bytes, terms);
    return;
  }
  std::string storage;
  const std::string lower = toLowercase(validUtf8(trimmed, storage));
  if (hasOnlySingleCodePointCharacters(lower)) {
    std::size_t offset = 0;
    while (offset < lower.size()) {
      const std::size_t begin = offset;
      const char32_t c = decodeUtf8(lower, offset);
      const bool keep = c < 0x80 ? ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                                    c == '+' || c == '#' || c == '.' || c == '-')
                                 : (isLetterCodePoint(c) || isNumberCodePoint(c));
      if (keep) {
        term.append(lower, begin, offset - begin);
      } else {
        finishTitleTerm(term, TermLength::codePoints, terms);
      }
    }
    finishTitleTerm(term, TermLength::codePoints, terms);
    return;
  }
  std::size_t start = 0;
  for (std::size_t end : characterEnds(lower)) {
    const std::string_view character(lower.data() + start, end - start);
    start = end;
    if (isLetterOrNumberCharacter(character) || isTermPunctuation(character)) {
      term.append(character);
    } else {
      finishTitleTerm(term, TermLength::characters, terms);
    }
  }
  finishTitleTerm(term, TermLength::characters, terms);
}

std::vector<std::string_view> splitNonEmpty(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      if (i > begin) parts.push_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return parts;
}

template <class Map>
void addWeights(Map& into, const Map& from) {
  for (const auto& [key, weight] : from) into[key] += weight;
}

}  // namespace

bool isTitleStopWord(std::string_view word) {
  return std::find(kTitleStopWords.begin(), kTitleStopWords.end(), word) != kTitleStopWords.end();
}

bool hasGenericIdentityPrefix(std::string_view key) {
  return std::any_of(kGenericIdentityPrefixes.begin(), kGenericIdentityPrefixes.end(),
                     [&](std::string_view prefix) { return key.starts_with(prefix); });
}

std::set<std::string> titleTerms(std::string_view text) {
  std::set<std::string> terms;
  addTitleTerms(text, terms);
  return terms;
}

std::set<std::string> titleTerms(const std::optional<std::string>& text) {
  if (!text) return {};
  return titleTerms(std::string_view(*text));
}

std::set<std::string> projectTerms(const TaskGroupObservation& observation) {
  std::set<std::string> terms;
  for (const std::string& anchor : observation.thingAnchors) addTitleTerms(anchor, terms);
  if (observation.thingProjectRoot) {
    const std::string root = trimWhitespaceAndNewlines(*observation.thingProjectRoot);
    for (std::string_view component : splitNonEmpty(root, "/\\")) addTitleTerms(component, terms);
  }
  return terms;
}

std::set<std::string> repositoryScopes(const TaskGroupObservation& observation) {
  std::set<std::string> scopes;
  if (observation.identityKey) {
    const std::string key = trimWhitespaceAndNewlines(*observation.identityKey);
    const std::size_t colon = key.find(':');
    if (colon != std::string::npos && colon > 0 && colon + 1 < key.size()) {
      const std::string_view prefix(key.data(), colon);
      const std::vector<std::string_view> components =
          splitNonEmpty(std::string_view(key).substr(colon + 1), "/");
      const std::size_t n = components.size();
      std::optional<std::pair<std::string_view, std::string_view>> ownerAndName;
      if (prefix == "repo" && n >= 3) {
        ownerAndName.emplace(components[n - 2], components[n - 1]);
      } else if ((prefix == "pr" || prefix == "issue") && n >= 4) {
        ownerAndName.emplace(components[n - 3], components[n - 2]);
      }
      if (ownerAndName) {
        if (auto anchor = makeAnchor(AnchorKind::repo, ownerAndName->first, ownerAndName->second)) {
          scopes.insert(std::move(*anchor));
        }
      }
    }
  }
  for (const std::string& anchor : observation.thingAnchors) {
    if (anchorValue(anchor, AnchorKind::repo)) scopes.insert(anchor);
  }
  return scopes;
}

std::optional<std::string> pathScope(const TaskGroupObservation& observation) {
  if (!observation.documentPath || !observation.thingProjectRoot) return std::nullopt;
  const std::string path = trimWhitespaceAndNewlines(*observation.documentPath);
  const std::string root = trimWhitespaceAndNewlines(*observation.thingProjectRoot);
  if (path.empty() || path[0] != '/' || root.empty()) return std::nullopt;
  const std::string rootSlug = slug(root);
  const std::vector<std::string_view> components = splitNonEmpty(path, "/");
  for (std::size_t i = components.size(); i-- > 0;) {
    if (slug(components[i]) != rootSlug) continue;
    std::string scope;
    for (std::size_t k = 0; k <= i; ++k) {
      scope.push_back('/');
      scope.append(components[k]);
    }
    return toLowercase(scope);
  }
  return std::nullopt;
}

RowFeatures rowFeatures(const TaskGroupObservation& observation) {
  RowFeatures features;
  Evidence& evidence = features.evidence;
  ContentProfile& profile = features.profile;
  const std::int64_t duration = observation.end - observation.start;
  const std::int64_t weight = std::max<std::int64_t>(duration, 1);
  const std::int64_t active = std::max<std::int64_t>(duration, 0);

  const std::set<std::string> projects = projectTerms(observation);
  std::set<std::string> titles = titleTerms(observation.windowTitle);
  for (const std::string& project : projects) titles.erase(project);

  std::optional<std::string> trimmedKey;
  if (observation.identityKey) trimmedKey = trimWhitespaceAndNewlines(*observation.identityKey);
  if (trimmedKey && !trimmedKey->empty() && !hasGenericIdentityPrefix(*trimmedKey)) {
    evidence.exactIdentities.insert(*trimmedKey);
    profile.identities[*trimmedKey] = weight;
  }
  for (const std::string& term : titles) {
    evidence.titleDwell[term] = weight;
    profile.titles[term] = weight;
  }
  for (const std::string& project : projects) profile.projects[project] = weight;

  if (observation.windowTitle) {
    for (ExtractedIdentifier& identifier : IdentifierGrammars::extract(*observation.windowTitle)) {
      if (identifier.kind != ExtractedIdentifier::Kind::repoReference) {
        evidence.taskAnchors.insert(std::move(identifier));
      }
    }
  }
  if (observation.identityKey) {
    for (ExtractedIdentifier& identifier : IdentifierGrammars::extract(*observation.identityKey)) {
      if (identifier.kind == ExtractedIdentifier::Kind::ticketKey)
        evidence.taskAnchors.insert(std::move(identifier));
    }
  }

  if (observation.resolvedStreamID) evidence.scopes.streams.insert(*observation.resolvedStreamID);
  evidence.scopes.repositories = repositoryScopes(observation);
  if (auto path = pathScope(observation)) evidence.scopes.paths.insert(std::move(*path));

  if (observation.siteDomain) {
    const std::string domain = trimWhitespaceAndNewlines(*observation.siteDomain);
    if (!domain.empty()) profile.sites[toLowercase(domain)] = weight;
  }
  evidence.activeMs = active;
  return features;
}

void mergeEvidenceInto(Evidence& into, const Evidence& from) {
  into.exactIdentities.insert(from.exactIdentities.begin(), from.exactIdentities.end());
  into.taskAnchors.insert(from.taskAnchors.begin(), from.taskAnchors.end());
  addWeights(into.titleDwell, from.titleDwell);
  into.scopes.streams.insert(from.scopes.streams.begin(), from.scopes.streams.end());
  into.scopes.repositories.insert(from.scopes.repositories.begin(), from.scopes.repositories.end());
  into.scopes.paths.insert(from.scopes.paths.begin(), from.scopes.paths.end());
  into.activeMs += from.activeMs;
}

void mergeProfileInto(ContentProfile& into, const ContentProfile& from) {
  addWeights(into.identities, from.identities);
  addWeights(into.projects, from.projects);
  addWeights(into.titles, from.titles);
  addWeights(into.sites, from.sites);
}

Evidence mergeEvidence(const Evidence& a, const Evidence& b) {
  Evidence merged = a;
  mergeEvidenceInto(merged, b);
  return merged;
}

ContentProfile mergeProfiles(const ContentProfile& a, const ContentProfile& b) {
  ContentProfile merged = a;
  mergeProfileInto(merged, b);
  return merged;
}

std::optional<bool> scopesConflict(const CompatibilityScopes& a, const CompatibilityScopes& b) {
  return scopesConflictUsing(a, b, [](const auto& x, const auto& y) { return sortedRangesIntersect(x, y); });
}

bool isSplitPinned(const std::set<std::string>& a, const std::set<std::string>& b,
                   const std::set<TaskGroupConstraint>& splits) {
  if (a.empty() || b.empty() || splits.empty()) return false;
  for (const TaskGroupConstraint& split : splits) {
    if ((a.contains(split.left) && b.contains(split.right)) ||
        (b.contains(split.left) && a.contains(split.right))) {
      return true;
    }
  }
  return false;
}

double weightedOverlap(const std::map<std::string, std::int64_t>& a,
                       const std::map<std::string, std::int64_t>& b) {
  std::int64_t sumA = 0;
  std::int64_t sumB = 0;
  for (const auto& [key, weight] : a) sumA += weight;
  for (const auto& [key, weight] : b) sumB += weight;
  if (sumA < 1 || sumB < 1) return 0.0;
  const double totalA = static_cast<double>(sumA);
  const double totalB = static_cast<double>(sumB);
  double overlap = 0.0;
  for (const auto& [key, weight] : a) {
    const auto other = b.find(key);
    if (other == b.end()) continue;
    overlap += std::min(static_cast<double>(weight) / totalA, static_cast<double>(other->second) / totalB);
  }
  return overlap;
}

double profileSimilarity(const ContentProfile& a, const ContentProfile& b) {
  double weighted = 0.0;
  double weights = 0.0;
  const auto take = [&](const std::map<std::string, std::int64_t>& x,
                        const std::map<std::string, std::int64_t>& y, double weight) {
    if (x.empty() || y.empty()) return;
    weighted += weight * weightedOverlap(x, y);
    weights += weight;
  };
  take(a.identities, b.identities, 3.0);
  take(a.projects, b.projects, 2.0);
  take(a.titles, b.titles, 1.5);
  take(a.sites, b.sites, 1.0);
  return weights > 0.0 ? weighted / weights : 0.0;
}

}  // namespace orlune::TaskGroups
