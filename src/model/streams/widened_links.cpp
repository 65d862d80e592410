#include "model/streams/widened_links.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <tuple>

#include "base/parallel_slices.h"

namespace orlune::linker {

namespace {

// One run of an unplanned thing: its bounds and its spans in sorted order.
struct WideningRun {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::span<const ContinuityRuns::Span> spans;
};

std::int64_t widenedDistance(const WideningRun& run, std::int64_t t) {
  if (t < run.start) return run.start - t;
  if (t > run.end) return t - run.end;
  return 0;
}

std::string widenedRunDay(const WideningRun& run, const BlockIndex& blocks, const std::string& fallback) {
  if (run.spans.empty()) return fallback;
  const auto day = static_cast<std::size_t>(run.spans.front().day);
  return day < blocks.dayKeys.size() ? blocks.dayKeys[day] : fallback;
}

void viewRuns(const std::vector<ContinuityRuns::Run>& runs, std::vector<WideningRun>& out) {
  out.clear();
  for (const auto& run : runs) out.push_back(WideningRun{run.start, run.end, run.spans});
}

// The runs of spans sorted and marked by `opensRun` (the first span of each
// run), as views into them.
void viewMarkedRuns(std::span<const ContinuityRuns::Span> sorted, std::span<const std::uint8_t> opensRun,
                    std::vector<WideningRun>& out) {
  out.clear();
  std::size_t first = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (opensRun[i] != 0 || out.empty()) {
      if (!out.empty()) out.back().spans = sorted.subspan(first, i - first);
      out.push_back(WideningRun{sorted[i].start, sorted[i].end, {}});
      first = i;
    } else {
      out.back().end = std::max(out.back().end, sorted[i].end);
    }
  }
  if (!out.empty()) out.back().spans = sorted.subspan(first);
}

// The planned anchors of the one planned end of a copy edge between a
// planned and an unplanned thing, and the unplanned end.
struct CopyEdgeEnds {
  const std::set<std::string>* linked = nullptr;
  std::int64_t unlinkedThing = 0;
};

std::optional<CopyEdgeEnds> copyEdgeEnds(const CopyEdge& edge, const AnchorsByThing& anchorsByThing) {
  if (edge.fromThing == edge.toThing) return std::nullopt;
  const auto from = anchorsByThing.find(edge.fromThing);
  const auto to = anchorsByThing.find(edge.toThing);
  const bool fromPlanned = from != anchorsByThing.end() && !from->second.empty();
  const bool toPlanned = to != anchorsByThing.end() && !to->second.empty();
  if (fromPlanned == toPlanned) return std::nullopt;
  return fromPlanned ? CopyEdgeEnds{&from->second, edge.toThing} : CopyEdgeEnds{&to->second, edge.fromThing};
}

// The links of one copy edge: its unplanned end's run around the edge (the
// one holding its time, else the nearest one with a span on the edge's
// day), tied to every anchor of the planned end.
void appendCopyEdgeLinks(const CopyEdge& edge, const CopyEdgeEnds& ends, std::span<const WideningRun> runs,
                         const BlockIndex& blocks, std::vector<WidenedLink>& out) {
  if (runs.empty()) return;
  const WideningRun* chosen = nullptr;
  for (const auto& run : runs) {
    if (run.start <= edge.ts && edge.ts <= run.end) {
      chosen = &run;
      break;
    }
  }
  if (!chosen) {
    const auto edgeDay = blocks.dayNumberOf(edge.day);
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const auto& run : runs) {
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
  if (!chosen) return;
  const std::string day = widenedRunDay(*chosen, blocks, edge.day);
  const std::string evidence = "edge:" + std::to_string(edge.id) + " ts:" + std::to_string(edge.ts);
  for (const auto& anchor : *ends.linked) {
    out.push_back(WidenedLink{anchor, ends.unlinkedThing, MembershipEvidenceMethod::copyEdge, chosen->start,
                              chosen->end, day, evidence, edge.ts});
  }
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
  explicit WideningRunIndex(const std::vector<const std::vector<ContinuityRuns::RunBounds>*>& runsOfAnchor) {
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

// The widening passes run on at most this many threads, each given at least
// this many things.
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
  std::vector<WideningHit> groupedHits;  // the hits' second buffer while they are grouped
  std::vector<std::size_t> hitPlace;     // by touch, while they are grouped
  std::vector<WideningTouch> touches;
  std::vector<std::uint32_t> keptRuns;
  std::vector<WideningRun> runs;
};

constexpr std::uint32_t kLendsNothing = std::numeric_limits<std::uint32_t>::max();

// Co-occurrence widening against the runs of every planned anchor: which
// anchor an unplanned thing lends its context keys to, and then its links.
class CoOccurrenceWidening {
 public:
  CoOccurrenceWidening(const RunBoundsByAnchor& runsByAnchor, const BlockIndex& blocks,
                       const ContextKeysByAnchor& contextKeysByAnchor, const AnchorStreamIDs& anchorStreamIDs,
                       const UnlinkedPairs& unlinked)
      // The index is built from what anchorRuns fills in the members
      // declared before it.
      : blocks_(blocks), index_(anchorRuns(runsByAnchor, anchorStreamIDs)) {
    // The working copy of each anchor's context keys, as flags by key id.
    sharedKeys_.assign(anchors_.size(), std::vector<bool>(blocks.contextKeys.size(), false));
    for (std::uint32_t a = 0; a < anchors_.size(); ++a) {
      if (const auto it = contextKeysByAnchor.find(*anchors_[a]); it != contextKeysByAnchor.end()) {
        for (const auto key : it->second) {
          if (key < blocks.contextKeys.size()) sharedKeys_[a][key] = true;
        }
      }
    }
    // The refused anchors of each thing, by position.
    for (const auto& pair : unlinked) {
      const auto at = std::lower_bound(anchors_.begin(), anchors_.end(), &pair.anchor,
                                       [](const std::string* a, const std::string* b) { return *a < *b; });
      if (at == anchors_.end() || **at != pair.anchor) continue;
      refusedAnchors_[pair.thingID].push_back(static_cast<std::uint32_t>(at - anchors_.begin()));
    }
  }

  bool empty() const { return anchors_.empty(); }

  WideningScratch newScratch() const {
    WideningScratch scratch;
    scratch.slotOfAnchor.assign(anchors_.size(), -1);
    return scratch;
  }

  // Phase 1: the anchor a thing that co-occurs with it on enough days lends
  // its context keys to, or kLendsNothing.
  std::uint32_t lendsTo(std::int64_t thing, std::span<const WideningRun> runs,
                        WideningScratch& scratch) const {
    gather(thing, runs, scratch);
    const WideningTouch* best = nullptr;
    for (const auto& touch : scratch.touches) {
      if (touch.overlapDays < kCoOccurrenceDays) continue;
      if (!best || better(touch.overlapDays, touch.anchor, best->overlapDays, best->anchor)) best = &touch;
    }
    return best ? best->anchor : kLendsNothing;
  }

  // After lendsTo, whether appendLinks may link the thing at all: a touch
  // comes near on enough days. Its days overlapped are some of those, and
  // lending changes only which of the two counts, never the touches.
  static bool mayLink(const WideningScratch& scratch) {
    return std::any_of(scratch.touches.begin(), scratch.touches.end(),
                       [](const WideningTouch& touch) { return touch.nearDays >= kCoOccurrenceDays; });
  }

  // Between the phases, on one thread.
  void lend(std::int64_t thing, std::uint32_t anchor) {
    for (const auto key : blocks_.contextKeysOf(thing)) {
      if (key < blocks_.contextKeys.size()) sharedKeys_[anchor][key] = true;
    }
  }

  // Phase 2: a thing that shares a context key with the anchor counts the
  // days it comes near, otherwise the days it overlaps; it keeps the runs
  // with such a span.
  void appendLinks(std::int64_t thing, std::span<const WideningRun> runs, WideningScratch& scratch,
                   std::vector<WidenedLink>& out) const {
    gather(thing, runs, scratch);
    if (scratch.touches.empty()) return;
    const auto ownKeys = blocks_.contextKeysOf(thing);
    std::size_t bestDays = 0;
    const WideningTouch* best = nullptr;
    bool bestShared = false;
    for (const auto& touch : scratch.touches) {
      const auto& flags = sharedKeys_[touch.anchor];
      const bool shared = std::any_of(ownKeys.begin(), ownKeys.end(),
                                      [&](ContextKeyID key) { return key < flags.size() && flags[key]; });
      const std::size_t dayCount = shared ? touch.nearDays : touch.overlapDays;
      if (dayCount < kCoOccurrenceDays) continue;
      if (!best || better(dayCount, touch.anchor, bestDays, best->anchor)) {
        bestDays = dayCount;
        best = &touch;
        bestShared = shared;
      }
    }
    if (!best) return;
    auto& kept = scratch.keptRuns;
    kept.clear();
    for (std::size_t h = best->firstHit; h < best->lastHit; ++h) {
      if (bestShared || scratch.hits[h].overlap) kept.push_back(scratch.hits[h].run);
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    const std::string evidence = "runs:" + std::to_string(kept.size()) + " days:" + std::to_string(bestDays);
    for (const auto r : kept) {
      const auto& run = runs[r];
      out.push_back(WidenedLink{*anchors_[best->anchor], thing, MembershipEvidenceMethod::coOccurrence,
                                run.start, run.end, widenedRunDay(run, blocks_, ""), evidence, run.end});
    }
  }

 private:
  // Fills the anchors in key order with their stream ids, and returns the
  // runs of each for the index.
  std::vector<const std::vector<ContinuityRuns::RunBounds>*> anchorRuns(
      const RunBoundsByAnchor& runsByAnchor, const AnchorStreamIDs& anchorStreamIDs) {
    std::vector<const std::vector<ContinuityRuns::RunBounds>*> runsOfAnchor;
    for (const auto& [anchor, runs] : runsByAnchor) {
      anchors_.push_back(&anchor);
      runsOfAnchor.push_back(&runs);
      const auto id = anchorStreamIDs.find(anchor);
      streamIDOf_.push_back(id == anchorStreamIDs.end() ? std::numeric_limits<std::int64_t>::max()
                                                        : id->second);
    }
    return runsOfAnchor;
  }

  // Most days, then the smaller stream id, then the anchor key.
  bool better(std::size_t days, std::uint32_t a, std::size_t bestDays, std::uint32_t best) const {
    if (days != bestDays) return days > bestDays;
    if (streamIDOf_[a] != streamIDOf_[best]) return streamIDOf_[a] < streamIDOf_[best];
    return *anchors_[a] < *anchors_[best];
  }

  // The anchors the thing touches, each with its hits (by day) and the
  // distinct days it overlaps and comes near. The order of the touches does
  // not matter: `better` orders any two anchors.
  void gather(std::int64_t thing, std::span<const WideningRun> runs, WideningScratch& scratch) const {
    auto& hits = scratch.hits;
    auto& touches = scratch.touches;
    hits.clear();
    touches.clear();
    const auto refusedEntry = refusedAnchors_.find(thing);
    const std::vector<std::uint32_t>* refused =
        refusedEntry == refusedAnchors_.end() ? nullptr : &refusedEntry->second;
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
      for (const auto& span : runs[r].spans) {
        index_.forEachNear(
            span.start - kWideningNearGapMs, span.end + kWideningNearGapMs,
            [&](const WideningAnchorRun& run) {
              if (!nearRun(span, run)) return;
              auto& slot = scratch.slotOfAnchor[run.anchor];
              if (slot < 0) {
                if (refused && std::find(refused->begin(), refused->end(), run.anchor) != refused->end())
                  return;
                slot = static_cast<std::int32_t>(touches.size());
                touches.push_back(WideningTouch{run.anchor, 0, 0, 0, 0});
              }
              hits.push_back(
                  WideningHit{static_cast<std::uint32_t>(slot), span.day, r, overlapsRun(span, run)});
            });
      }
    }
    for (const auto& touch : touches) scratch.slotOfAnchor[touch.anchor] = -1;
    groupHitsByTouch(scratch);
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
  }

  // Orders the hits by touch and, within each, by day: the hits are moved
  // to their touch's place in generation order (the spans come in time, so
  // their days mostly ascend already), and only a touch whose days do not
  // is sorted. What the hits of one day are in does not matter.
  static void groupHitsByTouch(WideningScratch& scratch) {
    auto& hits = scratch.hits;
    auto& touches = scratch.touches;
    if (touches.size() <= 1) {
      if (!std::is_sorted(hits.begin(), hits.end(), byDay)) std::sort(hits.begin(), hits.end(), byDay);
      return;
    }
    auto& place = scratch.hitPlace;
    place.assign(touches.size() + 1, 0);
    for (const auto& hit : hits) ++place[hit.slot + 1];
    for (std::size_t t = 1; t < place.size(); ++t) place[t] += place[t - 1];
    auto& grouped = scratch.groupedHits;
    grouped.resize(hits.size());
    for (const auto& hit : hits) grouped[place[hit.slot]++] = hit;
    hits.swap(grouped);
    // `place` now holds where each touch's hits end.
    std::size_t first = 0;
    for (std::size_t t = 0; t < touches.size(); ++t) {
      const auto begin = hits.begin() + static_cast<std::ptrdiff_t>(first);
      const auto end = hits.begin() + static_cast<std::ptrdiff_t>(place[t]);
      if (!std::is_sorted(begin, end, byDay)) std::sort(begin, end, byDay);
      first = place[t];
    }
  }

  static bool byDay(const WideningHit& a, const WideningHit& b) { return a.day < b.day; }

  const BlockIndex& blocks_;
  std::vector<const std::string*> anchors_;  // ascending
  std::vector<std::int64_t> streamIDOf_;
  WideningRunIndex index_;
  std::vector<std::vector<bool>> sharedKeys_;
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> refusedAnchors_;
};

RunBoundsByAnchor runBoundsOf(const RunsByAnchor& runsByAnchor) {
  RunBoundsByAnchor out;
  for (const auto& [anchor, runs] : runsByAnchor) {
    auto& bounds = out[anchor];
    for (const auto& run : runs) bounds.push_back(ContinuityRuns::RunBounds{run.start, run.end});
  }
  return out;
}

}  // namespace

std::vector<WidenedLink> widenByCopyEdges(const std::vector<CopyEdge>& edges,
                                          const AnchorsByThing& anchorsByThing,
                                          const RunsByThing& runsByUnlinkedThing, const BlockIndex& blocks) {
  std::vector<WidenedLink> links;
  std::vector<WideningRun> views;
  for (const auto& edge : edges) {
    const auto ends = copyEdgeEnds(edge, anchorsByThing);
    if (!ends) continue;
    const auto runs = runsByUnlinkedThing.find(ends->unlinkedThing);
    if (runs == runsByUnlinkedThing.end()) continue;
    viewRuns(runs->second, views);
    appendCopyEdgeLinks(edge, *ends, views, blocks, links);
  }
  return links;
}

std::vector<WidenedLink> widenByCoOccurrence(const RunsByAnchor& runsByAnchor,
                                             const RunsByThing& runsByUnlinkedThing, const BlockIndex& blocks,
                                             const ContextKeysByAnchor& contextKeysByAnchor,
                                             const AnchorStreamIDs& anchorStreamIDs,
                                             const UnlinkedPairs& unlinked) {
  std::vector<WidenedLink> links;
  const RunBoundsByAnchor bounds = runBoundsOf(runsByAnchor);
  CoOccurrenceWidening widening(bounds, blocks, contextKeysByAnchor, anchorStreamIDs, unlinked);
  if (widening.empty()) return links;

  // Things are independent of each other: both phases run in chunks on a
  // few threads, each with its own scratch, and are gathered in thing order.
  std::vector<std::pair<std::int64_t, const std::vector<ContinuityRuns::Run>*>> things;
  things.reserve(runsByUnlinkedThing.size());
  for (const auto& [thing, runs] : runsByUnlinkedThing) things.emplace_back(thing, &runs);

  std::vector<std::uint32_t> lentTo(things.size(), kLendsNothing);
  std::vector<std::uint8_t> mayLink(things.size(), 0);
  forEachSlice(things.size(), kWideningThreads, kLeastThingsPerThread,
               [&](std::size_t first, std::size_t last) {
                 auto scratch = widening.newScratch();
                 for (std::size_t i = first; i < last; ++i) {
                   viewRuns(*things[i].second, scratch.runs);
                   lentTo[i] = widening.lendsTo(things[i].first, scratch.runs, scratch);
                   mayLink[i] = CoOccurrenceWidening::mayLink(scratch) ? 1 : 0;
                 }
               });
  for (std::size_t i = 0; i < things.size(); ++i) {
    if (lentTo[i] != kLendsNothing) widening.lend(things[i].first, lentTo[i]);
  }

  std::vector<std::vector<WidenedLink>> linksOf(things.size());
  forEachSlice(things.size(), kWideningThreads, kLeastThingsPerThread,
               [&](std::size_t first, std::size_t last) {
                 auto scratch = widening.newScratch();
                 for (std::size_t i = first; i < last; ++i) {
                   if (mayLink[i] == 0) continue;
                   viewRuns(*things[i].second, scratch.runs);
                   widening.appendLinks(things[i].first, scratch.runs, scratch, linksOf[i]);
                 }
               });
  for (auto& own : linksOf) {
    links.insert(links.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return links;
}

std::vector<WidenedLink> widenUnplannedThings(const std::vector<CopyEdge>& edges,
                                              const AnchorsByThing& anchorsByThing,
                                              const RunBoundsByAnchor& runsByAnchor,
                                              const ContextKeysByAnchor& contextKeysByAnchor,
                                              const BlockIndex& blocks, ContinuityContext allSpans,
                                              const AnchorStreamIDs& anchorStreamIDs,
                                              const UnlinkedPairs& unlinked) {
  // The unplanned things, each with the place of its spans in one shared
  // array where the first span of each run is marked. A thing's spans
  // mostly come in time order already (rows are written as time passes):
  // those are read where the index holds them, and only the others are
  // copied and sorted, into an array of their own.
  constexpr std::size_t kInIndex = std::numeric_limits<std::size_t>::max();
  std::vector<const BlockIndex::Thing*> things;
  std::vector<std::size_t> firstSorted;
  std::vector<std::size_t> firstCopied;  // kInIndex for spans already in order
  std::size_t spanCount = 0;
  std::size_t copiedCount = 0;
  for (const auto& thing : blocks.things) {
    if (anchorsByThing.contains(thing.id)) continue;
    things.push_back(&thing);
    firstSorted.push_back(spanCount);
    spanCount += thing.spanCount;
    if (ContinuityRuns::spansInOrder(std::span<const ContinuityRuns::Span>(blocks.allSpans)
                                         .subspan(thing.firstSpan, thing.spanCount))) {
      firstCopied.push_back(kInIndex);
    } else {
      firstCopied.push_back(copiedCount);
      copiedCount += thing.spanCount;
    }
  }
  std::vector<ContinuityRuns::Span> copied(copiedCount);
  std::vector<std::uint8_t> opensRun(spanCount, 0);
  const auto sortedOf = [&](std::size_t i) {
    if (firstCopied[i] == kInIndex)
      return std::span<const ContinuityRuns::Span>(blocks.allSpans)
          .subspan(things[i]->firstSpan, things[i]->spanCount);
    return std::span<const ContinuityRuns::Span>(copied).subspan(firstCopied[i], things[i]->spanCount);
  };
  const auto runsOf = [&](std::size_t i, std::vector<WideningRun>& out) {
    viewMarkedRuns(sortedOf(i),
                   std::span<const std::uint8_t>(opensRun).subspan(firstSorted[i], things[i]->spanCount),
                   out);
  };

  // The copy edges whose unplanned end has blocks, by that thing (in edge
  // order within each); each edge's links are kept apart and joined in
  // edge order at the end.
  struct ThingEdge {
    std::int64_t thing = 0;
    std::size_t edge = 0;
    CopyEdgeEnds ends;
  };
  std::vector<ThingEdge> thingEdges;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    if (const auto ends = copyEdgeEnds(edges[e], anchorsByThing))
      thingEdges.push_back(ThingEdge{ends->unlinkedThing, e, *ends});
  }
  std::stable_sort(thingEdges.begin(), thingEdges.end(),
                   [](const ThingEdge& a, const ThingEdge& b) { return a.thing < b.thing; });
  std::vector<std::vector<WidenedLink>> linksOfEdge(edges.size());

  CoOccurrenceWidening widening(runsByAnchor, blocks, contextKeysByAnchor, anchorStreamIDs, unlinked);

  // Phase 1: each thing's spans sorted and grouped into runs against all
  // spans, and the anchor it lends its context keys to.
  std::vector<std::uint32_t> lentTo(things.size(), kLendsNothing);
  // Whether phase 2 may find co-occurrence links for the thing (a byte
  // each: the slices write theirs side by side).
  std::vector<std::uint8_t> mayLink(things.size(), 0);
  forEachSlice(
      things.size(), kWideningThreads, kLeastThingsPerThread, [&](std::size_t first, std::size_t last) {
        auto scratch = widening.newScratch();
        for (std::size_t i = first; i < last; ++i) {
          if (firstCopied[i] != kInIndex) {
            const auto own = std::span<const ContinuityRuns::Span>(blocks.allSpans)
                                 .subspan(things[i]->firstSpan, things[i]->spanCount);
            const auto mine = std::span<ContinuityRuns::Span>(copied).subspan(firstCopied[i], own.size());
            std::copy(own.begin(), own.end(), mine.begin());
            ContinuityRuns::sortSpans(mine);
          }
          ContinuityRuns::forEachRunOfSorted(
              sortedOf(i), allSpans, [&](std::size_t firstOfRun, std::size_t, std::int64_t, std::int64_t) {
                opensRun[firstSorted[i] + firstOfRun] = 1;
              });
          if (widening.empty()) continue;
          runsOf(i, scratch.runs);
          lentTo[i] = widening.lendsTo(things[i]->id, scratch.runs, scratch);
          mayLink[i] = CoOccurrenceWidening::mayLink(scratch) ? 1 : 0;
        }
      });
  for (std::size_t i = 0; i < things.size(); ++i) {
    if (lentTo[i] != kLendsNothing) widening.lend(things[i]->id, lentTo[i]);
  }

  // The runs are marked: the copy of every span in time order is not read
  // again.
  allSpans = {};

  // Phase 2: each thing's copy-edge links and co-occurrence links.
  std::vector<std::vector<WidenedLink>> linksOf(things.size());
  forEachSlice(
      things.size(), kWideningThreads, kLeastThingsPerThread, [&](std::size_t first, std::size_t last) {
        auto scratch = widening.newScratch();
        for (std::size_t i = first; i < last; ++i) {
          const std::int64_t thing = things[i]->id;
          runsOf(i, scratch.runs);
          auto edge = std::lower_bound(thingEdges.begin(), thingEdges.end(), thing,
                                       [](const ThingEdge& e, std::int64_t id) { return e.thing < id; });
          for (; edge != thingEdges.end() && edge->thing == thing; ++edge)
            appendCopyEdgeLinks(edges[edge->edge], edge->ends, scratch.runs, blocks, linksOfEdge[edge->edge]);
          if (mayLink[i] != 0) widening.appendLinks(thing, scratch.runs, scratch, linksOf[i]);
        }
      });

  // Joined into one list of the exact size, each part let go once moved.
  std::size_t linkCount = 0;
  for (const auto* group : {&linksOfEdge, &linksOf}) {
    for (const auto& own : *group) linkCount += own.size();
  }
  std::vector<WidenedLink> links;
  links.reserve(linkCount);
  for (auto* group : {&linksOfEdge, &linksOf}) {
    for (auto& own : *group) {
      links.insert(links.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
      own = {};
    }
  }
  return links;
}

void dropUnlinkedLinks(std::vector<WidenedLink>& links, const UnlinkedPairs& unlinked) {
  std::erase_if(links, [&](const WidenedLink& link) {
    return unlinked.contains(UnlinkedPair{link.anchor, link.thingID});
  });
}

std::vector<WidenedLink> keepOneStreamPerThing(std::vector<WidenedLink> links,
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
  choices.clear();
  std::erase_if(links, [&](const WidenedLink& link) { return winners.at(link.thingID) != link.anchor; });
  return links;
}

}  // namespace orlune::linker
