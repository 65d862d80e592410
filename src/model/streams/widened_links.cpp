#include "model/streams/widened_links.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

#include "base/parallel_slices.h"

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

// Co-occurrence runs on at most this many threads, each given at least this
// many things.
constexpr std::size_t kWideningThreads = 4;
constexpr std::size_t kLeastThingsPerThread = 2048;

// One near pair of a span of an unlinked thing and a run of an anchor: the
// anchor's slot among those the thing touches, the span's day, the index of
// the thing's run and whether the two overlap (not only come near).
struct WideningHit {
  std::uint32_t slot = 0;
  DayNumber day = 0;
  std::uint32_t run = 0;
  bool overlap = false;
};

// What one unlinked thing shares with one anchor, summed from its hits.
struct WideningTouch {
  std::uint32_t anchor = 0;
  std::size_t overlapDays = 0;  // distinct days with an overlapping span
  std::size_t nearDays = 0;     // distinct days with a near span
  std::size_t firstHit = 0;     // the touch's hits, in WideningScratch::hits
  std::size_t lastHit = 0;
};

// One thread's working memory, reused from thing to thing.
struct WideningScratch {
  std::vector<std::int32_t> slotOfAnchor;
  std::vector<WideningHit> hits;
  std::vector<WideningTouch> touches;
  std::vector<std::uint32_t> keptRuns;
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

  // Things are independent of each other: both phases run in chunks on a
  // few threads, each with its own scratch, and are gathered in thing order.
  std::vector<std::pair<std::int64_t, const std::vector<ContinuityRuns::Run>*>> things;
  things.reserve(runsByUnlinkedThing.size());
  for (const auto& [thing, runs] : runsByUnlinkedThing) things.emplace_back(thing, &runs);

  // The anchors the thing touches, each with its hits (by day) and the
  // distinct days it overlaps and comes near. The order of the touches does
  // not matter: `better` orders any two anchors.
  auto gather = [&](std::int64_t thing, const std::vector<ContinuityRuns::Run>& runs,
                    WideningScratch& scratch) {
    auto& hits = scratch.hits;
    auto& touches = scratch.touches;
    hits.clear();
    touches.clear();
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
      for (const auto& span : runs[r].spans) {
        index.forEachNear(span.start - kWideningNearGapMs, span.end + kWideningNearGapMs,
                          [&](const WideningAnchorRun& run) {
                            if (!nearRun(span, run)) return;
                            auto& slot = scratch.slotOfAnchor[run.anchor];
                            if (slot < 0) {
                              if (isUnlinkedPair(run.anchor, thing)) return;
                              slot = static_cast<std::int32_t>(touches.size());
                              touches.push_back(WideningTouch{run.anchor, 0, 0, 0, 0});
                            }
                            hits.push_back(WideningHit{static_cast<std::uint32_t>(slot), span.day, r,
                                                       overlapsRun(span, run)});
                          });
      }
    }
    for (const auto& touch : touches) scratch.slotOfAnchor[touch.anchor] = -1;
    std::sort(hits.begin(), hits.end(), [](const WideningHit& a, const WideningHit& b) {
      return std::tie(a.slot, a.day) < std::tie(b.slot, b.day);
    });
    for (std::size_t h = 0; h < hits.size();) {
      auto& touch = touches[hits[h].slot];
      touch.firstHit = h;
      std::optional<DayNumber> lastNear;
      std::optional<DayNumber> lastOverlap;
      for (; h < hits.size() && &touches[hits[h].slot] == &touch; ++h) {
        if (lastNear != hits[h].day) ++touch.nearDays;
        lastNear = hits[h].day;
        if (!hits[h].overlap) continue;
        if (lastOverlap != hits[h].day) ++touch.overlapDays;
        lastOverlap = hits[h].day;
      }
      touch.lastHit = h;
    }
  };
  auto newScratch = [&] {
    WideningScratch scratch;
    scratch.slotOfAnchor.assign(anchorCount, -1);
    return scratch;
  };

  // Phase 1: a thing that co-occurs with an anchor on enough days lends it
  // its context keys.
  constexpr std::uint32_t kLendsNothing = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> lentTo(things.size(), kLendsNothing);
  forEachSlice(things.size(), kWideningThreads, kLeastThingsPerThread,
               [&](std::size_t first, std::size_t last) {
                 auto scratch = newScratch();
                 for (std::size_t i = first; i < last; ++i) {
                   gather(things[i].first, *things[i].second, scratch);
                   const WideningTouch* best = nullptr;
                   for (const auto& touch : scratch.touches) {
                     if (touch.overlapDays < kCoOccurrenceDays) continue;
                     if (!best || better(touch.overlapDays, touch.anchor, best->overlapDays, best->anchor))
                       best = &touch;
                   }
                   if (best) lentTo[i] = best->anchor;
                 }
               });
  for (std::size_t i = 0; i < things.size(); ++i) {
    if (lentTo[i] == kLendsNothing) continue;
    for (const auto key : blocks.contextKeysOf(things[i].first)) {
      if (key < blocks.contextKeys.size()) sharedKeys[lentTo[i]][key] = true;
    }
  }

  // Phase 2: the links, by ascending thing id. A thing that shares a context
  // key with the anchor counts the days it comes near, otherwise the days it
  // overlaps; it keeps the runs with such a span.
  std::vector<std::vector<WidenedLink>> linksOf(things.size());
  forEachSlice(
      things.size(), kWideningThreads, kLeastThingsPerThread, [&](std::size_t first, std::size_t last) {
        auto scratch = newScratch();
        for (std::size_t i = first; i < last; ++i) {
          const std::int64_t thing = things[i].first;
          const auto& runs = *things[i].second;
          gather(thing, runs, scratch);
          if (scratch.touches.empty()) continue;
          const auto ownKeys = blocks.contextKeysOf(thing);
          std::size_t bestDays = 0;
          const WideningTouch* best = nullptr;
          bool bestShared = false;
          for (const auto& touch : scratch.touches) {
            const auto& flags = sharedKeys[touch.anchor];
            const bool shared = std::any_of(ownKeys.begin(), ownKeys.end(), [&](ContextKeyID key) {
              return key < flags.size() && flags[key];
            });
            const std::size_t dayCount = shared ? touch.nearDays : touch.overlapDays;
            if (dayCount < kCoOccurrenceDays) continue;
            if (!best || better(dayCount, touch.anchor, bestDays, best->anchor)) {
              bestDays = dayCount;
              best = &touch;
              bestShared = shared;
            }
          }
          if (!best) continue;
          auto& kept = scratch.keptRuns;
          kept.clear();
          for (std::size_t h = best->firstHit; h < best->lastHit; ++h) {
            if (bestShared || scratch.hits[h].overlap) kept.push_back(scratch.hits[h].run);
          }
          std::sort(kept.begin(), kept.end());
          kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
          const std::string evidence =
              "runs:" + std::to_string(kept.size()) + " days:" + std::to_string(bestDays);
          for (const auto r : kept) {
            const auto& run = runs[r];
            linksOf[i].push_back(WidenedLink{*anchors[best->anchor], thing,
                                             MembershipEvidenceMethod::coOccurrence, run.start, run.end,
                                             widenedRunDay(run, blocks, ""), evidence, run.end});
          }
        }
      });
  for (auto& own : linksOf) {
    links.insert(links.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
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
