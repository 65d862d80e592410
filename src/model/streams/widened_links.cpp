#include "model/streams/widened_links.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace orlune::linker {

namespace {

std::int64_t widenedDistance(const ContinuityRuns::Run& run, std::int64_t t) {
  if (t < run.start) return run.start - t;
  if (t > run.end) return t - run.end;
  return 0;
}

std::string widenedRunDay(const ContinuityRuns::Run& run, const BlockIndex& blocks,
                          const std::string& fallback) {
  if (run.spans.empty()) return fallback;
  const auto day = static_cast<std::size_t>(run.spans.front().day);
  return day < blocks.dayKeys.size() ? blocks.dayKeys[day] : fallback;
}

// One run of one anchor in the start-sorted array of every anchor's runs.
struct WideningAnchorRun {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::uint32_t anchor = 0;
};

// Every anchor's runs, sorted by start, with the running maximum of ends so
// that a time window is found by binary search.
class WideningRunIndex {
 public:
  explicit WideningRunIndex(const std::vector<const std::vector<ContinuityRuns::Run>*>& runsOfAnchor) {
    for (std::uint32_t anchor = 0; anchor < runsOfAnchor.size(); ++anchor) {
      for (const auto& run : *runsOfAnchor[anchor]) runs_.push_back({run.start, run.end, anchor});
    }
    std::sort(runs_.begin(), runs_.end(), [](const WideningAnchorRun& a, const WideningAnchorRun& b) {
      return std::tie(a.start, a.end, a.anchor) < std::tie(b.start, b.end, b.anchor);
    });
    maxEndThrough_.reserve(runs_.size());
    std::int64_t running = std::numeric_limits<std::int64_t>::min();
    for (const auto& run : runs_) {
      running = std::max(running, run.end);
      maxEndThrough_.push_back(running);
    }
  }

  // Calls visit(run) for every run that ends at or after `from` and starts
  // at or before `to` (and possibly a few more ending earlier).
  template <class Visit>
  void forEachNear(std::int64_t from, std::int64_t to, Visit visit) const {
    auto i = static_cast<std::size_t>(std::lower_bound(maxEndThrough_.begin(), maxEndThrough_.end(), from) -
                                      maxEndThrough_.begin());
    for (; i < runs_.size() && runs_[i].start <= to; ++i) {
      if (runs_[i].end >= from) visit(runs_[i]);
    }
  }

 private:
  std::vector<WideningAnchorRun> runs_;
  std::vector<std::int64_t> maxEndThrough_;
};

bool overlapsRun(const ContinuityRuns::Span& span, const WideningAnchorRun& run) {
  return std::max(span.start, run.start) < std::min(span.end, run.end);
}

bool nearRun(const ContinuityRuns::Span& span, const WideningAnchorRun& run) {
  return std::max(span.start - run.end, run.start - span.end) <= kWideningNearGapMs;
}

std::size_t distinctCount(std::vector<DayNumber>& days) {
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days.size();
}

// What one unlinked thing shares with one anchor.
struct WideningTouch {
  std::uint32_t anchor = 0;
  std::vector<DayNumber> overlapDays;
  std::vector<DayNumber> nearDays;
  std::vector<std::uint32_t> overlapRuns;  // indexes of the thing's runs
  std::vector<std::uint32_t> nearRuns;
  std::vector<std::uint32_t> keptRuns;  // phase 2: the runs with a qualifying span
};

}  // namespace

std::vector<WidenedLink> widenByCopyEdges(const std::vector<CopyEdge>& edges,
                                          const AnchorsByThing& anchorsByThing,
                                          const RunsByThing& runsByUnlinkedThing, const BlockIndex& blocks) {
  std::vector<WidenedLink> links;
  static const std::set<std::string> kNoAnchors;
  auto anchorsOf = [&](std::int64_t thing) -> const std::set<std::string>& {
    const auto it = anchorsByThing.find(thing);
    return it == anchorsByThing.end() ? kNoAnchors : it->second;
  };
  for (const auto& edge : edges) {
    if (edge.fromThing == edge.toThing) continue;
    const auto& fromAnchors = anchorsOf(edge.fromThing);
    const auto& toAnchors = anchorsOf(edge.toThing);
    if (fromAnchors.empty() == toAnchors.empty()) continue;
    const auto& linked = fromAnchors.empty() ? toAnchors : fromAnchors;
    const std::int64_t unlinkedThing = fromAnchors.empty() ? edge.fromThing : edge.toThing;
    const auto runs = runsByUnlinkedThing.find(unlinkedThing);
    if (runs == runsByUnlinkedThing.end() || runs->second.empty()) continue;
    const ContinuityRuns::Run* chosen = nullptr;
    for (const auto& run : runs->second) {
      if (run.start <= edge.ts && edge.ts <= run.end) {
        chosen = &run;
        break;
      }
    }
    if (!chosen) {
      const auto edgeDay = blocks.dayNumberOf(edge.day);
      std::int64_t best = std::numeric_limits<std::int64_t>::max();
      for (const auto& run : runs->second) {
        const bool onEdgeDay = edgeDay && std::any_of(run.spans.begin(), run.spans.end(),
                                                      [&](const auto& span) { return span.day == *edgeDay; });
        if (!onEdgeDay) continue;
        const auto distance = widenedDistance(run, edge.ts);
        if (distance < best) {
          best = distance;
          chosen = &run;
        }
      }
    }
    if (!chosen) continue;
    const std::string day = widenedRunDay(*chosen, blocks, edge.day);
    const std::string evidence = "edge:" + std::to_string(edge.id) + " ts:" + std::to_string(edge.ts);
    for (const auto& anchor : linked) {
      links.push_back(WidenedLink{anchor, unlinkedThing, MembershipEvidenceMethod::copyEdge, chosen->start,
                                  chosen->end, day, evidence, edge.ts});
    }
  }
  return links;
}

std::vector<WidenedLink> widenByCoOccurrence(const RunsByAnchor& runsByAnchor,
                                             const RunsByThing& runsByUnlinkedThing, const BlockIndex& blocks,
                                             const ContextKeysByAnchor& contextKeysByAnchor,
                                             const AnchorStreamIDs& anchorStreamIDs,
                                             const UnlinkedPairs& unlinked) {
  std::vector<WidenedLink> links;
  std::vector<const std::string*> anchors;
  std::vector<const std::vector<ContinuityRuns::Run>*> runsOfAnchor;
  std::vector<std::int64_t> streamIDOf;
  for (const auto& [anchor, runs] : runsByAnchor) {
    anchors.push_back(&anchor);
    runsOfAnchor.push_back(&runs);
    const auto id = anchorStreamIDs.find(anchor);
    streamIDOf.push_back(id == anchorStreamIDs.end() ? std::numeric_limits<std::int64_t>::max() : id->second);
  }
  if (anchors.empty()) return links;
  const WideningRunIndex index(runsOfAnchor);
  const auto anchorCount = static_cast<std::uint32_t>(anchors.size());

  // The working copy of each anchor's context keys, as flags by key id.
  std::vector<std::vector<bool>> sharedKeys(anchorCount, std::vector<bool>(blocks.contextKeys.size(), false));
  for (std::uint32_t a = 0; a < anchorCount; ++a) {
    if (const auto it = contextKeysByAnchor.find(*anchors[a]); it != contextKeysByAnchor.end()) {
      for (const auto key : it->second) {
        if (key < blocks.contextKeys.size()) sharedKeys[a][key] = true;
      }
    }
  }

  auto isUnlinkedPair = [&](std::uint32_t a, std::int64_t thing) {
    return !unlinked.empty() && unlinked.contains(UnlinkedPair{*anchors[a], thing});
  };
  // Most days, then the smaller stream id, then the anchor key.
  auto better = [&](std::size_t days, std::uint32_t a, std::size_t bestDays, std::uint32_t best) {
    if (days != bestDays) return days > bestDays;
    if (streamIDOf[a] != streamIDOf[best]) return streamIDOf[a] < streamIDOf[best];
    return *anchors[a] < *anchors[best];
  };

  // What each thing touches, gathered once for both phases.
  std::vector<std::int32_t> slotOfAnchor(anchorCount, -1);
  std::vector<WideningTouch> touches;
  auto gather = [&](std::int64_t thing, const std::vector<ContinuityRuns::Run>& runs) {
    touches.clear();
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
      for (const auto& span : runs[r].spans) {
        index.forEachNear(span.start - kWideningNearGapMs, span.end + kWideningNearGapMs,
                          [&](const WideningAnchorRun& run) {
                            if (!nearRun(span, run)) return;
                            auto& slot = slotOfAnchor[run.anchor];
                            if (slot < 0) {
                              if (isUnlinkedPair(run.anchor, thing)) return;
                              slot = static_cast<std::int32_t>(touches.size());
                              touches.push_back(WideningTouch{run.anchor, {}, {}, {}, {}, {}});
                            }
                            auto& touch = touches[static_cast<std::size_t>(slot)];
                            touch.nearDays.push_back(span.day);
                            touch.nearRuns.push_back(r);
                            if (overlapsRun(span, run)) {
                              touch.overlapDays.push_back(span.day);
                              touch.overlapRuns.push_back(r);
                            }
                          });
      }
    }
    for (const auto& touch : touches) slotOfAnchor[touch.anchor] = -1;
  };

  // Phase 1: a thing that co-occurs with an anchor on enough days lends it
  // its context keys.
  std::vector<std::pair<std::uint32_t, std::int64_t>> lent;  // (anchor, thing)
  for (const auto& [thing, runs] : runsByUnlinkedThing) {
    gather(thing, runs);
    std::size_t bestDays = 0;
    std::uint32_t best = 0;
    bool any = false;
    for (auto& touch : touches) {
      const std::size_t days = distinctCount(touch.overlapDays);
      if (days < kCoOccurrenceDays) continue;
      if (!any || better(days, touch.anchor, bestDays, best)) {
        bestDays = days;
        best = touch.anchor;
        any = true;
      }
    }
    if (any) lent.emplace_back(best, thing);
  }
  for (const auto& [anchor, thing] : lent) {
    for (const auto key : blocks.contextKeysOf(thing)) {
      if (key < blocks.contextKeys.size()) sharedKeys[anchor][key] = true;
    }
  }

  // Phase 2: the links, by ascending thing id.
  for (const auto& [thing, runs] : runsByUnlinkedThing) {
    gather(thing, runs);
    if (touches.empty()) continue;
    const auto ownKeys = blocks.contextKeysOf(thing);
    std::size_t bestDays = 0;
    const WideningTouch* best = nullptr;
    for (auto& touch : touches) {
      const auto& flags = sharedKeys[touch.anchor];
      const bool shared = std::any_of(ownKeys.begin(), ownKeys.end(),
                                      [&](ContextKeyID key) { return key < flags.size() && flags[key]; });
      const std::size_t dayCount = distinctCount(shared ? touch.nearDays : touch.overlapDays);
      touch.keptRuns = std::move(shared ? touch.nearRuns : touch.overlapRuns);
      std::sort(touch.keptRuns.begin(), touch.keptRuns.end());
      touch.keptRuns.erase(std::unique(touch.keptRuns.begin(), touch.keptRuns.end()), touch.keptRuns.end());
      if (dayCount < kCoOccurrenceDays) continue;
      if (!best || better(dayCount, touch.anchor, bestDays, best->anchor)) {
        bestDays = dayCount;
        best = &touch;
      }
    }
    if (!best) continue;
    const auto& kept = best->keptRuns;
    const std::string evidence = "runs:" + std::to_string(kept.size()) + " days:" + std::to_string(bestDays);
    for (const auto r : kept) {
      const auto& run = runs[r];
      links.push_back(WidenedLink{*anchors[best->anchor], thing, MembershipEvidenceMethod::coOccurrence,
                                  run.start, run.end, widenedRunDay(run, blocks, ""), evidence, run.end});
    }
  }
  return links;
}

void dropUnlinkedLinks(std::vector<WidenedLink>& links, const UnlinkedPairs& unlinked) {
  std::erase_if(links, [&](const WidenedLink& link) {
    return unlinked.contains(UnlinkedPair{link.anchor, link.thingID});
  });
}

std::vector<WidenedLink> keepOneStreamPerThing(const std::vector<WidenedLink>& links,
                                               const AnchorStreamIDs& anchorStreamIDs) {
  struct WideningChoice {
    std::set<std::string> days;
    int rank = 1;
  };
  std::map<std::int64_t, std::map<std::string, WideningChoice>> choices;
  for (const auto& link : links) {
    auto& choice = choices[link.thingID][link.anchor];
    choice.days.insert(link.intervalDay);
    if (link.method == MembershipEvidenceMethod::copyEdge) choice.rank = 0;
  }
  auto streamID = [&](const std::string& anchor) {
    const auto it = anchorStreamIDs.find(anchor);
    return it == anchorStreamIDs.end() ? std::numeric_limits<std::int64_t>::max() : it->second;
  };
  std::map<std::int64_t, std::string> winners;
  for (const auto& [thing, byAnchor] : choices) {
    const std::string* winner = nullptr;
    const WideningChoice* won = nullptr;
    for (const auto& [anchor, choice] : byAnchor) {
      const bool wins =
          !winner || choice.days.size() > won->days.size() ||
          (choice.days.size() == won->days.size() &&
           (choice.rank < won->rank || (choice.rank == won->rank && streamID(anchor) < streamID(*winner))));
      // Anchors come in key order, so an equal one never replaces the winner.
      if (wins) {
        winner = &anchor;
        won = &choice;
      }
    }
    winners.emplace(thing, *winner);
  }
  std::vector<WidenedLink> kept;
  for (const auto& link : links) {
    if (winners.at(link.thingID) == link.anchor) kept.push_back(link);
  }
  return kept;
}

}  // namespace orlune::linker
