#include "model/streams/linker_inputs.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/json_text.h"
#include "database/sql/connection.h"

namespace orlune::linker {

namespace {
constexpr std::uint32_t kNoThing = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kNoContextKey = std::numeric_limits<std::uint32_t>::max();

// Writes the context key of a block into `out` (a reused buffer):
// "site:<domain>", else "app:<bundle id>"; false, with `out` empty, when the
// block has neither.
bool writeContextKey(std::string& out, std::string_view siteDomain, std::string_view bundleID) {
  if (!siteDomain.empty()) {
    out.assign("site:").append(siteDomain);
    return true;
  }
  if (!bundleID.empty()) {
    out.assign("app:").append(bundleID);
    return true;
  }
  out.clear();
  return false;
}

std::string_view viewOrEmpty(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

template <class T>
std::span<const T> blockIndexSlice(const std::vector<T>& all, std::uint32_t first, std::uint32_t count) {
  return std::span<const T>(all.data() + first, count);
}

// Sorts and deduplicates `values[from, end)` and moves what is left to
// `values[to, ...)`; returns how many are left. `to` is never after `from`.
template <class T>
std::uint32_t compactDistinct(std::vector<T>& values, std::size_t from, std::size_t to) {
  const auto begin = values.begin() + static_cast<std::ptrdiff_t>(from);
  if (!std::is_sorted(begin, values.end())) std::sort(begin, values.end());
  const auto last = std::unique(begin, values.end());
  const auto count = static_cast<std::size_t>(last - begin);
  std::move(begin, last, values.begin() + static_cast<std::ptrdiff_t>(to));
  values.resize(to + count);
  return static_cast<std::uint32_t>(count);
}

}  // namespace

const BlockIndex::Thing* BlockIndex::find(std::int64_t thingID) const {
  const auto it = std::lower_bound(things.begin(), things.end(), thingID,
                                   [](const Thing& thing, std::int64_t id) { return thing.id < id; });
  return it != things.end() && it->id == thingID ? &*it : nullptr;
}

std::span<const ContinuityRuns::Span> BlockIndex::spansOf(std::int64_t thingID) const {
  const Thing* thing = find(thingID);
  if (!thing) return {};
  return blockIndexSlice(allSpans, thing->firstSpan, thing->spanCount);
}

std::span<const DayNumber> BlockIndex::daysOf(std::int64_t thingID) const {
  const Thing* thing = find(thingID);
  if (!thing) return {};
  return blockIndexSlice(thingDays, thing->firstDay, thing->dayCount);
}

std::span<const ContextKeyID> BlockIndex::contextKeysOf(std::int64_t thingID) const {
  const Thing* thing = find(thingID);
  if (!thing) return {};
  return blockIndexSlice(thingContextKeys, thing->firstContextKey, thing->contextKeyCount);
}

std::int64_t BlockIndex::trackedMsOf(std::int64_t thingID) const {
  const Thing* thing = find(thingID);
  return thing ? thing->trackedMs : 0;
}

std::optional<std::int64_t> BlockIndex::lastEndOf(std::int64_t thingID) const {
  const Thing* thing = find(thingID);
  if (!thing) return std::nullopt;
  return thing->lastEnd;
}

std::optional<DayNumber> BlockIndex::dayNumberOf(std::string_view dayKey) const {
  const auto it = std::lower_bound(dayKeys.begin(), dayKeys.end(), dayKey);
  if (it == dayKeys.end() || *it != dayKey) return std::nullopt;
  return static_cast<DayNumber>(it - dayKeys.begin());
}

std::optional<ContextKeyID> BlockIndex::contextKeyIDOf(std::string_view key) const {
  const auto it = std::lower_bound(contextKeys.begin(), contextKeys.end(), key);
  if (it == contextKeys.end() || *it != key) return std::nullopt;
  return static_cast<ContextKeyID>(it - contextKeys.begin());
}

namespace detail {

std::uint32_t BlockIndexStringPool::intern(std::string_view text) {
  if (const auto it = ids_.find(text); it != ids_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(strings_.size());
  ids_.emplace(strings_.emplace_back(text), id);
  return id;
}

std::vector<std::string> BlockIndexStringPool::sorted(std::vector<std::uint32_t>& rankOfID) const {
  std::vector<std::uint32_t> byRank(strings_.size());
  std::iota(byRank.begin(), byRank.end(), 0U);
  std::sort(byRank.begin(), byRank.end(),
            [this](std::uint32_t a, std::uint32_t b) { return strings_[a] < strings_[b]; });
  rankOfID.assign(strings_.size(), 0);
  std::vector<std::string> out;
  out.reserve(strings_.size());
  for (std::uint32_t rank = 0; rank < byRank.size(); ++rank) {
    rankOfID[byRank[rank]] = rank;
    out.push_back(strings_[byRank[rank]]);
  }
  return out;
}

}  // namespace detail

void BlockIndexBuilder::reserve(std::size_t blocks) {
  spans_.reserve(blocks);
  slotOfRow_.reserve(blocks);
  keyOfRow_.reserve(blocks);
}

void BlockIndexBuilder::reserveThingIDs(std::int64_t largestID) {
  // Four bytes per id: at most 16 MiB, however sparse the ids.
  constexpr std::int64_t kMostSmallIDs = 1 << 22;
  const auto size = static_cast<std::size_t>(std::clamp<std::int64_t>(largestID, -1, kMostSmallIDs - 1) + 1);
  if (size > slotOfSmallID_.size()) slotOfSmallID_.resize(size, kNoThing);
  things_.reserve(std::min(size, spans_.capacity()));
}

std::uint32_t BlockIndexBuilder::slotOf(std::int64_t thingID, std::int64_t end) {
  std::uint32_t* slot = nullptr;
  if (thingID >= 0 && static_cast<std::uint64_t>(thingID) < slotOfSmallID_.size()) {
    slot = &slotOfSmallID_[static_cast<std::size_t>(thingID)];
  } else {
    slot = &slots_.try_emplace(thingID, kNoThing).first->second;
  }
  if (*slot == kNoThing) {
    *slot = static_cast<std::uint32_t>(things_.size());
    things_.push_back(detail::BlockIndexThingTotals{thingID, 0, 0, end});
  }
  return *slot;
}

std::uint32_t BlockIndexBuilder::contextKeyOf(std::string_view siteDomain, std::string_view bundleID) {
  if (anyKey_ && siteDomain == lastSite_ && bundleID == lastBundle_) return lastKeyID_;
  const std::uint32_t keyID =
      writeContextKey(keyBuffer_, siteDomain, bundleID) ? contextKeys_.intern(keyBuffer_) : kNoContextKey;
  lastSite_.assign(siteDomain);
  lastBundle_.assign(bundleID);
  lastKeyID_ = keyID;
  anyKey_ = true;
  return keyID;
}

void BlockIndexBuilder::add(std::int64_t start, std::int64_t end, std::string_view day,
                            std::optional<std::int64_t> thingID, std::string_view siteDomain,
                            std::string_view bundleID) {
  // Blocks come mostly day by day: the last day's id is reused.
  if (!anyDay_ || day != lastDay_) {
    lastDayID_ = days_.intern(day);
    lastDay_.assign(day);
    anyDay_ = true;
  }
  std::uint32_t slotID = kNoThing;
  std::uint32_t keyID = kNoContextKey;
  if (thingID) {
    slotID = slotOf(*thingID, end);
    detail::BlockIndexThingTotals& thing = things_[slotID];
    ++thing.spanCount;
    thing.trackedMs += std::max<std::int64_t>(0, end - start);
    thing.lastEnd = std::max(thing.lastEnd, end);
    keyID = contextKeyOf(siteDomain, bundleID);
  }
  spans_.push_back(ContinuityRuns::Span{start, end, static_cast<DayNumber>(lastDayID_)});
  slotOfRow_.push_back(slotID);
  keyOfRow_.push_back(keyID);
}

BlockIndex BlockIndexBuilder::build(ContinuityContext* allSpansContext) && {
  BlockIndex index;
  index.wrongTypedValues = wrongTypedValues_;
  std::vector<std::uint32_t> dayRank;
  std::vector<std::uint32_t> keyRank;
  index.dayKeys = days_.sorted(dayRank);
  index.contextKeys = contextKeys_.sorted(keyRank);

  // Things in ascending id; each slot learns where its spans begin.
  std::vector<std::uint32_t> order(things_.size());
  std::iota(order.begin(), order.end(), 0U);
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return things_[a].id < things_[b].id; });
  std::vector<std::uint32_t> cursor(things_.size());
  index.things.reserve(things_.size());
  std::uint32_t nextSpan = 0;
  for (const std::uint32_t slot : order) {
    const auto& totals = things_[slot];
    BlockIndex::Thing thing;
    thing.id = totals.id;
    thing.firstSpan = nextSpan;
    thing.spanCount = totals.spanCount;
    thing.trackedMs = totals.trackedMs;
    thing.lastEnd = totals.lastEnd;
    cursor[slot] = nextSpan;
    nextSpan += totals.spanCount;
    index.things.push_back(thing);
  }

  for (auto& span : spans_) span.day = static_cast<DayNumber>(dayRank[static_cast<std::size_t>(span.day)]);
  // The context from the rows in their own order, which is mostly the order
  // of time already: then its spans are the rows as they are.
  const bool contextHoldsTheRows = allSpansContext != nullptr && ContinuityRuns::spansInOrder(spans_);
  if (allSpansContext) *allSpansContext = ContinuityRuns::makeContext(spans_);

  // Each row's place in the grouped order (kept in `slotOfRow_`, which is
  // no longer needed), then the rows moved there with their context keys:
  // copied there from the context when it holds them in their own order
  // (one pass in row order, whose stores do not wait on each other), else
  // swapped there in place, cycle by cycle. No second copy of the spans
  // either way.
  std::uint32_t nextLoose = nextSpan;
  for (auto& place : slotOfRow_) place = place == kNoThing ? nextLoose++ : cursor[place]++;
  if (contextHoldsTheRows) {
    const std::vector<ContinuityRuns::Span>& rows = allSpansContext->spans;
    std::vector<std::uint32_t> keyOfPlace(keyOfRow_.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      spans_[slotOfRow_[i]] = rows[i];
      keyOfPlace[slotOfRow_[i]] = keyOfRow_[i];
    }
    keyOfRow_ = std::move(keyOfPlace);
  } else {
    for (std::uint32_t i = 0; i < spans_.size(); ++i) {
      while (slotOfRow_[i] != i) {
        const std::uint32_t to = slotOfRow_[i];
        std::swap(spans_[i], spans_[to]);
        std::swap(keyOfRow_[i], keyOfRow_[to]);
        std::swap(slotOfRow_[i], slotOfRow_[to]);
      }
    }
  }
  slotOfRow_ = {};
  index.allSpans = std::move(spans_);
  const std::vector<std::uint32_t>& keyOfSpan = keyOfRow_;

  // Each thing's distinct days and keys, gathered at the end of the shared
  // array, then sorted and compacted in place.
  index.thingDays.reserve(nextSpan);
  index.thingContextKeys.reserve(nextSpan);
  for (auto& thing : index.things) {
    const std::size_t dayStart = index.thingDays.size();
    const std::size_t keyStart = index.thingContextKeys.size();
    for (std::uint32_t i = thing.firstSpan; i < thing.firstSpan + thing.spanCount; ++i) {
      // Rows come mostly day by day: a repeat of the last day is dropped here.
      const DayNumber day = index.allSpans[i].day;
      if (index.thingDays.size() == dayStart || index.thingDays.back() != day) index.thingDays.push_back(day);
      if (keyOfSpan[i] != kNoContextKey) index.thingContextKeys.push_back(keyRank[keyOfSpan[i]]);
    }
    thing.firstDay = static_cast<std::uint32_t>(dayStart);
    thing.dayCount = compactDistinct(index.thingDays, dayStart, dayStart);
    thing.firstContextKey = static_cast<std::uint32_t>(keyStart);
    thing.contextKeyCount = compactDistinct(index.thingContextKeys, keyStart, keyStart);
  }
  return index;
}

std::optional<std::string> contextKey(const std::optional<std::string>& bundleID,
                                      const std::optional<std::string>& siteDomain) {
  std::string key;
  if (!writeContextKey(key, viewOrEmpty(siteDomain), viewOrEmpty(bundleID))) return std::nullopt;
  return key;
}

std::vector<AnchoredThing> loadAnchoredThings(Connection& db, std::size_t* wrongTypedValues) {
  std::vector<AnchoredThing> things;
  std::size_t wrong = 0;
  db.forEach(
      "SELECT id, kind, anchors, project_root FROM things\n"
      "WHERE anchors IS NOT NULL AND anchors != '[]'",
      {}, [&](const Row& row) {
        bool wrongType = false;
        const auto id = row.int64IfInteger("id", wrongType);
        const auto kind = row.textViewIfText("kind", wrongType);
        const auto anchorsText = row.textViewIfText("anchors", wrongType);
        const auto root = row.textViewIfText("project_root", wrongType);
        if (wrongType) ++wrong;
        if (!id || !kind) return;
        auto anchors = decodeStringArray(anchorsText ? std::string(*anchorsText) : std::string("[]"));
        if (!anchors || anchors->empty()) return;
        things.push_back(AnchoredThing{*id, std::string(*kind),
                                       root ? std::optional<std::string>(*root) : std::nullopt,
                                       std::move(*anchors)});
      });
  if (wrongTypedValues) *wrongTypedValues += wrong;
  return things;
}

BlockIndex loadBlockIndex(Connection& db, ContinuityContext* allSpansContext) {
  BlockIndexBuilder builder;
  // The largest id bounds the number of rows without a second scan; room
  // reserved but never filled costs no memory.
  constexpr std::int64_t kMostReserved = 1 << 24;
  if (auto largest = db.queryInt64("SELECT MAX(id) FROM blocks")) {
    builder.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(*largest, 0, kMostReserved)));
  }
  if (auto largest = db.queryInt64("SELECT MAX(id) FROM things")) builder.reserveThingIDs(*largest);
  // Read by position, in the order selected.
  enum : int { kStart, kEnd, kDay, kThing, kSite, kBundle };
  db.forEach(
      "SELECT start_ts, end_ts, day, thing_id, site_domain, bundle_id\n"
      "FROM blocks",
      {}, [&](const Row& row) {
        bool wrongType = false;
        const auto start = row.int64IfInteger(kStart, wrongType);
        const auto end = row.int64IfInteger(kEnd, wrongType);
        const auto day = row.textViewIfText(kDay, wrongType);
        if (!start || !end || !day) {
          if (wrongType) builder.countWrongTypedValue();
          return;
        }
        const auto thingID = row.int64IfInteger(kThing, wrongType);
        std::string_view site;
        std::string_view bundleID;
        if (thingID) {
          site = row.textViewIfText(kSite, wrongType).value_or(std::string_view());
          if (site.empty()) bundleID = row.textViewIfText(kBundle, wrongType).value_or(std::string_view());
        }
        if (wrongType) builder.countWrongTypedValue();
        builder.add(*start, *end, *day, thingID, site, bundleID);
      });
  return std::move(builder).build(allSpansContext);
}

std::vector<CopyEdge> loadCopyEdges(Connection& db, std::size_t* wrongTypedValues) {
  std::vector<CopyEdge> edges;
  if (!db.queryExists("SELECT 1 FROM copy_edges LIMIT 1")) return edges;
  // Both ends are joined to things here, through one read of every key,
  // instead of one search of the key index per end of every edge: the
  // edges first, with the keys they name, then the things, of which only
  // those keys are kept. Keys are compared byte for byte, as the column's
  // binary collation does; a key of another storage class joins nothing,
  // in the table as in SQL.
  // Keyed by views of the keys' own copies (a deque does not move them),
  // under the standard hash of views, whose codes the map keeps: a search
  // along a bucket then compares codes instead of hashing every key met.
  std::deque<std::string> keyTexts;
  std::unordered_map<std::string_view, std::optional<std::int64_t>> thingByKey;
  struct PendingEdge {
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> ts;
    std::optional<std::string> day;
    bool wrongType = false;
    const std::optional<std::int64_t>* fromThing = nullptr;
    const std::optional<std::int64_t>* toThing = nullptr;
  };
  std::vector<PendingEdge> pending;
  const auto keyEntry = [&](std::string_view key) {
    auto found = thingByKey.find(key);
    if (found == thingByKey.end()) found = thingByKey.emplace(keyTexts.emplace_back(key), std::nullopt).first;
    return &found->second;
  };
  // Read by position, in the order selected.
  enum : int { kID, kTs, kDay, kFromKey, kToKey };
  db.forEach("SELECT id, ts, day, from_key, to_key FROM copy_edges ORDER BY id", {}, [&](const Row& row) {
    bool otherKeyType = false;
    const auto fromKey = row.textViewIfText(kFromKey, otherKeyType);
    const auto toKey = row.textViewIfText(kToKey, otherKeyType);
    if (!fromKey || !toKey) return;
    PendingEdge edge;
    edge.id = row.int64IfInteger(kID, edge.wrongType);
    edge.ts = row.int64IfInteger(kTs, edge.wrongType);
    if (const auto day = row.textViewIfText(kDay, edge.wrongType)) edge.day.emplace(*day);
    edge.fromThing = keyEntry(*fromKey);
    edge.toThing = keyEntry(*toKey);
    pending.push_back(std::move(edge));
  });
  db.forEach("SELECT id, identity_key FROM things", {}, [&](const Row& row) {
    bool otherType = false;
    const auto id = row.int64IfInteger(0, otherType);
    const auto key = row.textViewIfText(1, otherType);
    if (!id || !key) return;
    const auto found = thingByKey.find(*key);
    if (found != thingByKey.end() && !found->second) found->second = *id;
  });
  std::size_t wrong = 0;
  for (auto& edge : pending) {
    if (!*edge.fromThing || !*edge.toThing) continue;
    if (edge.wrongType) ++wrong;
    if (!edge.id || !edge.ts || !edge.day) continue;
    edges.push_back(CopyEdge{*edge.id, *edge.ts, std::move(*edge.day), **edge.fromThing, **edge.toThing});
  }
  if (wrongTypedValues) *wrongTypedValues += wrong;
  return edges;
}

LinkerInputs loadLinkerInputs(Connection& db) {
  LinkerInputs inputs;
  inputs.anchoredThings = loadAnchoredThings(db, &inputs.wrongTypedValues);
  // The copy edges before the blocks: the things' keys they are joined
  // through are let go before the block scan needs its room.
  inputs.copyEdges = loadCopyEdges(db, &inputs.wrongTypedValues);
  inputs.allSpansContext.emplace();
  inputs.blocks = loadBlockIndex(db, &*inputs.allSpansContext);
  inputs.wrongTypedValues += inputs.blocks.wrongTypedValues;
  return inputs;
}

}  // namespace orlune::linker
