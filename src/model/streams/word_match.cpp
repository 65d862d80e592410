#include "model/streams/word_match.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "things/anchors.h"

namespace orlune::linker {

namespace {

struct WordMatchProfile {
  std::set<std::string> significantAnchors;
  std::set<std::string> words;
};

WordMatchProfile wordMatchProfileOf(const std::vector<AnchoredThing>& things) {
  WordMatchProfile profile;
  for (const auto& thing : things) {
    for (const auto& anchor : thing.anchors) {
      if (!isSignificantAnchor(anchor)) continue;
      if (!profile.significantAnchors.insert(anchor).second) continue;
      for (auto& word : anchorTokens(anchor)) {
        if (!isAnchorStopWord(word)) profile.words.insert(std::move(word));
      }
    }
  }
  return profile;
}

std::string wordMatchWithoutDashes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '-') out.push_back(c);
  }
  return out;
}

std::uint64_t wordMatchPairKey(std::size_t i, std::size_t j) {
  return (static_cast<std::uint64_t>(std::min(i, j)) << 32) | static_cast<std::uint64_t>(std::max(i, j));
}

struct WordMatchTaggedSpan {
  const ContinuityRuns::Span* span;
  bool firstSide;
};

}  // namespace

bool interleaves(const std::vector<ContinuityRuns::Span>& first,
                 const std::vector<ContinuityRuns::Span>& second, const ContinuityContext& context) {
  if (first.empty() || second.empty()) return false;
  std::vector<WordMatchTaggedSpan> all;
  all.reserve(first.size() + second.size());
  for (const auto& span : first) all.push_back({&span, true});
  for (const auto& span : second) all.push_back({&span, false});
  std::stable_sort(all.begin(), all.end(), [](const WordMatchTaggedSpan& a, const WordMatchTaggedSpan& b) {
    if (a.span->start != b.span->start) return a.span->start < b.span->start;
    return a.span->end < b.span->end;
  });
  std::int64_t chainEnd = all.front().span->end;
  ContinuityRuns::DaySet days{all.front().span->day};
  bool chainSide = all.front().firstSide;
  for (std::size_t i = 1; i < all.size(); ++i) {
    const auto& s = all[i];
    days.insert(s.span->day);
    if (ContinuityRuns::isBridged(chainEnd, s.span->start, days, context)) {
      if (s.firstSide != chainSide) return true;
      chainEnd = std::max(chainEnd, s.span->end);
    } else {
      chainEnd = s.span->end;
      days.reset(s.span->day);
      chainSide = s.firstSide;
    }
  }
  return false;
}

std::vector<ConfirmedPair> confirmWordMatches(const QualifiedAnchors& qualified, const BlockIndex& blocks,
                                              const ContinuityContext& context,
                                              const std::vector<CopyEdge>& copyEdges) {
  std::vector<ConfirmedPair> confirmed;
  if (qualified.size() < 2) return confirmed;

  // Qualified anchors in ascending order (the map's order) with their words.
  std::vector<const std::string*> anchors;
  std::vector<const std::vector<AnchoredThing>*> thingsOf;
  std::vector<WordMatchProfile> profiles;
  for (const auto& [anchor, things] : qualified) {
    anchors.push_back(&anchor);
    thingsOf.push_back(&things);
    profiles.push_back(wordMatchProfileOf(things));
  }

  // Candidates per pair of positions, found through indexes instead of
  // comparing every pair's word sets: a distinctive word is one whose index
  // entry holds exactly two anchors.
  std::map<std::pair<std::size_t, std::size_t>, std::string> smallestCandidate;
  auto addCandidate = [&](std::size_t i, std::size_t j, const std::string& word) {
    const auto key = std::make_pair(std::min(i, j), std::max(i, j));
    auto [it, inserted] = smallestCandidate.try_emplace(key, word);
    if (!inserted && word < it->second) it->second = word;
  };
  std::unordered_map<std::string, std::vector<std::size_t>> wordIndex;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    for (const auto& word : profiles[i].words) wordIndex[word].push_back(i);
  }
  for (const auto& [word, holders] : wordIndex) {
    if (holders.size() == 2) addCandidate(holders[0], holders[1], word);
  }
  std::unordered_map<std::string, std::vector<std::size_t>> dashlessIndex;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    for (const auto& anchor : profiles[i].significantAnchors) {
      if (anchor.find('-') == std::string::npos) dashlessIndex[anchor].push_back(i);
    }
  }
  for (std::size_t j = 0; j < profiles.size(); ++j) {
    for (const auto& anchor : profiles[j].significantAnchors) {
      if (anchor.find('-') == std::string::npos) continue;
      const std::string joined = wordMatchWithoutDashes(anchor);
      auto it = dashlessIndex.find(joined);
      if (it == dashlessIndex.end()) continue;
      for (std::size_t i : it->second) {
        if (i != j) addCandidate(i, j, joined);
      }
    }
  }
  if (smallestCandidate.empty()) return confirmed;

  // Pairs of positions joined by a copy edge in either direction.
  std::unordered_map<std::int64_t, std::vector<std::size_t>> positionsByThing;
  for (std::size_t i = 0; i < thingsOf.size(); ++i) {
    for (const auto& thing : *thingsOf[i]) positionsByThing[thing.id].push_back(i);
  }
  std::unordered_set<std::uint64_t> copyJoined;
  for (const auto& edge : copyEdges) {
    auto from = positionsByThing.find(edge.fromThing);
    auto to = positionsByThing.find(edge.toThing);
    if (from == positionsByThing.end() || to == positionsByThing.end()) continue;
    for (std::size_t i : from->second) {
      for (std::size_t j : to->second) {
        if (i != j) copyJoined.insert(wordMatchPairKey(i, j));
      }
    }
  }

  auto spansOf = [&](std::size_t i) {
    std::vector<ContinuityRuns::Span> spans;
    for (const auto& thing : *thingsOf[i]) {
      const auto own = blocks.spansOf(thing.id);
      spans.insert(spans.end(), own.begin(), own.end());
    }
    return spans;
  };
  for (const auto& [positions, token] : smallestCandidate) {
    const auto [i, j] = positions;
    const bool joined =
        copyJoined.contains(wordMatchPairKey(i, j)) || interleaves(spansOf(i), spansOf(j), context);
    if (joined) confirmed.push_back(ConfirmedPair{*anchors[i], *anchors[j], token});
  }
  return confirmed;
}

}  // namespace orlune::linker
