#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/streams/anchored_thing.h"
#include "model/streams/continuity_runs.h"
#include "model/streams/copy_edge.h"

namespace orlune {

class Connection;

namespace linker {

using ContinuityRuns::DayNumber;
// A context key by number: `BlockIndex::contextKeys[id]`.
using ContextKeyID = std::uint32_t;

// What the stream linker knows of every recorded block, by thing. Days and
// context keys are numbered in text order, so comparing numbers compares
// keys; each thing's lists live in three shared arrays, found through its
// entry in `things`.
struct BlockIndex {
  struct Thing {
    std::int64_t id = 0;
    std::uint32_t firstSpan = 0;  // in `allSpans`
    std::uint32_t spanCount = 0;
    std::uint32_t firstDay = 0;  // in `thingDays`
    std::uint32_t dayCount = 0;
    std::uint32_t firstContextKey = 0;  // in `thingContextKeys`
    std::uint32_t contextKeyCount = 0;
    std::int64_t trackedMs = 0;  // sum of max(0, end - start)
    std::int64_t lastEnd = 0;    // the largest end
    bool operator==(const Thing&) const = default;
  };

  std::vector<std::string> dayKeys;      // distinct, ascending: day n is dayKeys[n]
  std::vector<std::string> contextKeys;  // distinct, ascending: key n is contextKeys[n]
  // Every block with start, end and day: first the spans of each thing in
  // turn (things ascending by id, each thing's spans in row order), then
  // the blocks without a thing in row order.
  std::vector<ContinuityRuns::Span> allSpans;
  std::vector<Thing> things;                   // every thing with a block, ascending by id
  std::vector<DayNumber> thingDays;            // each thing's days, distinct and ascending
  std::vector<ContextKeyID> thingContextKeys;  // each thing's context keys, distinct and ascending
  // Stored values of an unexpected storage class met while loading (a text
  // in a time column, say): the row was skipped, or the optional value
  // read as absent.
  std::size_t wrongTypedValues = 0;
  bool operator==(const BlockIndex&) const = default;

  const Thing* find(std::int64_t thingID) const;
  std::span<const ContinuityRuns::Span> spansOf(std::int64_t thingID) const;
  std::span<const DayNumber> daysOf(std::int64_t thingID) const;
  std::span<const ContextKeyID> contextKeysOf(std::int64_t thingID) const;
  std::int64_t trackedMsOf(std::int64_t thingID) const;               // 0 for a thing without blocks
  std::optional<std::int64_t> lastEndOf(std::int64_t thingID) const;  // none without blocks
  std::optional<DayNumber> dayNumberOf(std::string_view dayKey) const;
  std::optional<ContextKeyID> contextKeyIDOf(std::string_view contextKey) const;
};

namespace detail {
struct BlockIndexThingTotals {
  std::int64_t id = 0;
  std::uint32_t spanCount = 0;
  std::int64_t trackedMs = 0;
  std::int64_t lastEnd = 0;
};
// The distinct strings one scan meets, numbered in order of first sight.
class BlockIndexStringPool {
 public:
  std::uint32_t intern(std::string_view text);
  // The strings in text order, and each id's position among them.
  std::vector<std::string> sorted(std::vector<std::uint32_t>& rankOfID) const;

 private:
  std::deque<std::string> strings_;  // stable: the map's keys view them
  std::unordered_map<std::string_view, std::uint32_t> ids_;
};
}  // namespace detail

// Builds a block index from blocks given one by one, in row order.
class BlockIndexBuilder {
 public:
  void reserve(std::size_t blocks);
  // Thing ids from 0 to largestID find their slot by position instead of
  // through a map (the table is bounded; larger ids still work).
  void reserveThingIDs(std::int64_t largestID);
  // A block with its day key, its thing when it has one, and the two texts
  // its context key is made of (empty when absent).
  void add(std::int64_t start, std::int64_t end, std::string_view day, std::optional<std::int64_t> thingID,
           std::string_view siteDomain, std::string_view bundleID);
  void countWrongTypedValue() { ++wrongTypedValues_; }
  // With `allSpansContext`, also the continuity context of every span,
  // prepared from the rows in the order they came (mostly sorted already).
  BlockIndex build(ContinuityContext* allSpansContext = nullptr) &&;

 private:
  std::uint32_t slotOf(std::int64_t thingID, std::int64_t end);
  std::uint32_t contextKeyOf(std::string_view siteDomain, std::string_view bundleID);

  std::vector<ContinuityRuns::Span> spans_;  // days numbered in order of first sight
  std::vector<std::uint32_t> slotOfRow_;     // the thing's slot, or none
  std::vector<std::uint32_t> keyOfRow_;      // pooled context key, or none
  std::vector<detail::BlockIndexThingTotals> things_;
  std::vector<std::uint32_t> slotOfSmallID_;               // by thing id, for ids below its size
  std::unordered_map<std::int64_t, std::uint32_t> slots_;  // the other ids
  detail::BlockIndexStringPool days_;
  detail::BlockIndexStringPool contextKeys_;
  std::string lastDay_;
  std::uint32_t lastDayID_ = 0;
  bool anyDay_ = false;
  // The last context key's two texts and id: neighbouring blocks mostly
  // share their app or site.
  std::string lastSite_;
  std::string lastBundle_;
  std::uint32_t lastKeyID_ = 0;
  bool anyKey_ = false;
  std::string keyBuffer_;
  std::size_t wrongTypedValues_ = 0;
};

// "site:<domain>" for a block with a site, else "app:<bundle id>", else none.
std::optional<std::string> contextKey(const std::optional<std::string>& bundleID,
                                      const std::optional<std::string>& siteDomain);

// Every thing with at least one anchor. Rows without an id or kind, and
// things whose anchors are not a non-empty JSON array of strings, are left
// out; so is a row whose id or kind is stored as another type, and a
// project root stored as another type reads as none (each counted in
// `wrongTypedValues` when given). Throws the database error.
std::vector<AnchoredThing> loadAnchoredThings(Connection& db, std::size_t* wrongTypedValues = nullptr);

// One pass over every block; rows without start, end or day are skipped, as
// are rows where one of them is stored as another type (counted). With
// `allSpansContext`, also the continuity context of every span. Throws the
// database error.
BlockIndex loadBlockIndex(Connection& db, ContinuityContext* allSpansContext = nullptr);

// The copy edges whose two ends name things, ascending by id; rows with a
// value of an unexpected type are skipped (counted when asked). Throws the
// database error.
std::vector<CopyEdge> loadCopyEdges(Connection& db, std::size_t* wrongTypedValues = nullptr);

// The three inputs of one relink, with the wrong-typed values met by all
// three loaders together, and the continuity context of all block spans
// (none when the inputs were put together elsewhere: the relink then makes
// it).
struct LinkerInputs {
  std::vector<AnchoredThing> anchoredThings;
  BlockIndex blocks;
  std::vector<CopyEdge> copyEdges;
  std::size_t wrongTypedValues = 0;
  std::optional<ContinuityContext> allSpansContext;
};
LinkerInputs loadLinkerInputs(Connection& db);

}  // namespace linker
}  // namespace orlune
