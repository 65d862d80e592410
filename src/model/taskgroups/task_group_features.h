#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "model/taskgroups/task_group_values.h"
#include "things/identifier_grammars.h"

namespace orlune {

// A total order of extracted identifiers (kind, then text) for ordered sets.
struct ExtractedIdentifierOrder {
  bool operator()(const ExtractedIdentifier& a, const ExtractedIdentifier& b) const {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.value < b.value;
  }
};

namespace TaskGroups {

// The contexts a piece of work can belong to.
struct CompatibilityScopes {
  std::set<std::int64_t> streams;
  std::set<std::string> repositories;  // repository anchors
  std::set<std::string> paths;         // lower-cased project folders, "/…"

  bool operator==(const CompatibilityScopes&) const = default;
};

// What identifies the work of an observation or an episode.
struct Evidence {
  std::set<std::string> exactIdentities;
  std::set<ExtractedIdentifier, ExtractedIdentifierOrder> taskAnchors;
  std::map<std::string, std::int64_t> titleDwell;  // term → weighted ms
  CompatibilityScopes scopes;
  std::int64_t activeMs = 0;

  bool operator==(const Evidence&) const = default;

  // An exact identity, a task anchor or a title term.
  bool hasContent() const { return !exactIdentities.empty() || !taskAnchors.empty() || !titleDwell.empty(); }
  bool hasScope() const {
    return !scopes.streams.empty() || !scopes.repositories.empty() || !scopes.paths.empty();
  }
};

// Weighted milliseconds per identity, project term, title term and site.
struct ContentProfile {
  std::map<std::string, std::int64_t> identities;
  std::map<std::string, std::int64_t> projects;
  std::map<std::string, std::int64_t> titles;
  std::map<std::string, std::int64_t> sites;

  bool operator==(const ContentProfile&) const = default;
};

struct RowFeatures {
  Evidence evidence;
  ContentProfile profile;

  bool operator==(const RowFeatures&) const = default;
};

RowFeatures rowFeatures(const TaskGroupObservation& observation);

// Lower-cased words of letters, numbers and "_+#.-" of at least two
// characters (". - _" trimmed from their ends), stop words left out.
std::set<std::string> titleTerms(const std::optional<std::string>& text);
std::set<std::string> titleTerms(std::string_view text);
// Title terms of the thing's anchors and of its project root's components.
std::set<std::string> projectTerms(const TaskGroupObservation& observation);
// Repository anchors of the identity key and of the thing's anchors.
std::set<std::string> repositoryScopes(const TaskGroupObservation& observation);
// The document's folder down to the component named like the project root.
std::optional<std::string> pathScope(const TaskGroupObservation& observation);

// Exactly one of the 48 words that never make a title term.
bool isTitleStopWord(std::string_view word);
// Whether a (trimmed) identity key names a whole app, site, repository,
// project or agent rather than one thing.
bool hasGenericIdentityPrefix(std::string_view key);

// Unions of the sets and sums of the weights; both commutative.
Evidence mergeEvidence(const Evidence& a, const Evidence& b);
ContentProfile mergeProfiles(const ContentProfile& a, const ContentProfile& b);
// In place: adds `from` into `into`.
void mergeEvidenceInto(Evidence& into, const Evidence& from);
void mergeProfileInto(ContentProfile& into, const ContentProfile& from);

// True when a dimension comparable on both sides shares nothing; false when
// some dimension is comparable and every comparable one shares an element;
// none when no dimension is comparable.
std::optional<bool> scopesConflict(const CompatibilityScopes& a, const CompatibilityScopes& b);

// The conflict rule over any scopes with `streams`, `repositories` and
// `paths` members, given how two of those collections intersect: a kind both
// sides name and share nothing of is a conflict; no kind named on both sides
// gives no answer.
// Whether two ascending ranges (sorted vectors, sets) share an element.
template <class Sorted>
bool sortedRangesIntersect(const Sorted& a, const Sorted& b) {
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      return true;
    }
  }
  return false;
}

template <class Scopes, class Intersect>
std::optional<bool> scopesConflictUsing(const Scopes& a, const Scopes& b, Intersect intersect) {
  bool comparable = false;
  bool conflict = false;
  const auto compare = [&](const auto& x, const auto& y) {
    if (conflict || x.empty() || y.empty()) return;
    comparable = true;
    conflict = !intersect(x, y);
  };
  compare(a.streams, b.streams);
  compare(a.repositories, b.repositories);
  compare(a.paths, b.paths);
  if (conflict) return true;
  if (!comparable) return std::nullopt;
  return false;
}
inline std::optional<bool> scopesConflict(const Evidence& a, const Evidence& b) {
  return scopesConflict(a.scopes, b.scopes);
}

// Whether an alias of one set and an alias of the other form a split pin.
bool isSplitPinned(const std::set<std::string>& a, const std::set<std::string>& b,
                   const std::set<TaskGroupConstraint>& splits);

// The shared proportion of two weight maps, 0 to 1; 0 when either sums
// below 1. Summed over a's keys in ascending order.
double weightedOverlap(const std::map<std::string, std::int64_t>& a,
                       const std::map<std::string, std::int64_t>& b);
// Weighted mean of the overlaps of the dimensions present on both sides.
double profileSimilarity(const ContentProfile& a, const ContentProfile& b);

}  // namespace TaskGroups
}  // namespace orlune
