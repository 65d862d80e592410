#include "model/streams/linker_inputs.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "base/json_text.h"
#include "database/sql/connection.h"

namespace orlune::linker {

namespace {

// Writes the context key of a block with this site into `out` (a reused
// buffer): "site:<domain>", else "app:<bundle id>" (the bundle id is read only
// when there is no site); false, with `out` empty, when the block has neither.
template <class ReadBundleID>
bool writeContextKey(std::string& out, std::string_view siteDomain, ReadBundleID readBundleID) {
  if (!siteDomain.empty()) {
    out.assign("site:").append(siteDomain);
    return true;
  }
  const auto& bundleID = readBundleID();
  if (bundleID && !bundleID->empty()) {
    out.assign("app:").append(*bundleID);
    return true;
  }
  out.clear();
  return false;
}

std::string_view viewOrEmpty(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

std::optional<std::string> contextKey(const std::optional<std::string>& bundleID,
                                      const std::optional<std::string>& siteDomain) {
  std::string key;
  const auto readBundleID = [&]() -> const std::optional<std::string>& { return bundleID; };
  if (!writeContextKey(key, viewOrEmpty(siteDomain), readBundleID)) return std::nullopt;
  return key;
}

std::vector<AnchoredThing> loadAnchoredThings(Connection& db) {
  std::vector<AnchoredThing> things;
  db.forEach(
      "SELECT id, kind, anchors, project_root FROM things\n"
      "WHERE anchors IS NOT NULL AND anchors != '[]'",
      {}, [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto kind = row.optionalText("kind");
        if (!id || !kind) return;
        auto anchors = decodeStringArray(row.optionalText("anchors").value_or("[]"));
        if (!anchors || anchors->empty()) return;
        things.push_back(AnchoredThing{*id, *kind, row.optionalText("project_root"), std::move(*anchors)});
      });
  return things;
}

namespace {

// The distinct strings one scan meets (days, context keys), numbered in the
// order they are first seen, so that a row costs a lookup instead of a copy.
class BlockIndexStringPool {
 public:
  std::uint32_t intern(std::string_view text) {
    if (const auto it = ids_.find(text); it != ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(strings_.size());
    ids_.emplace(strings_.emplace_back(text), id);
    return id;
  }

  // The strings with these ids as an ordered set; `ids` is reordered.
  std::set<std::string> setOf(std::vector<std::uint32_t>& ids) {
    rankInOrder();
    for (auto& id : ids) id = ranks_[id];
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::set<std::string> out;
    for (const auto rank : ids) out.emplace_hint(out.end(), strings_[byRank_[rank]]);
    return out;
  }

 private:
  void rankInOrder() {
    if (byRank_.size() == strings_.size()) return;
    byRank_.resize(strings_.size());
    for (std::uint32_t id = 0; id < byRank_.size(); ++id) byRank_[id] = id;
    std::sort(byRank_.begin(), byRank_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return strings_[a] < strings_[b]; });
    ranks_.resize(byRank_.size());
    for (std::uint32_t rank = 0; rank < byRank_.size(); ++rank) ranks_[byRank_[rank]] = rank;
  }

  std::deque<std::string> strings_;  // stable: the map's keys view them
  std::unordered_map<std::string_view, std::uint32_t> ids_;
  std::vector<std::uint32_t> byRank_;  // ids in string order
  std::vector<std::uint32_t> ranks_;   // by id
};

// What one scan gathers for one thing, kept together so that a row costs one
// hash lookup; spread into the index's maps once the scan is done.
struct BlockIndexThingTotals {
  std::int64_t id = 0;
  std::size_t spanCount = 0;
  std::vector<std::uint32_t> dayIDs;         // pooled; a day repeated in a row is kept once
  std::vector<std::uint32_t> contextKeyIDs;  // pooled
  std::int64_t trackedMs = 0;
  std::int64_t lastEnd = 0;
};

}  // namespace

BlockIndex loadBlockIndex(Connection& db) {
  BlockIndex index;
  if (auto rows = db.queryInt64("SELECT COUNT(*) FROM blocks")) {
    index.allSpans.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, *rows)));
  }
  // Things get dense slots in order of first sight; each block remembers its
  // thing's slot so that the spans are copied out once, into vectors of the
  // right size, after the scan.
  constexpr std::uint32_t kNoThing = std::numeric_limits<std::uint32_t>::max();
  std::unordered_map<std::int64_t, std::uint32_t> slots;
  std::vector<BlockIndexThingTotals> things;
  std::vector<std::uint32_t> slotOfSpan;
  slotOfSpan.reserve(index.allSpans.capacity());
  BlockIndexStringPool days;
  BlockIndexStringPool contextKeys;
  std::string lastDay;
  std::uint32_t lastDayID = 0;
  bool anyDay = false;
  std::string keyBuffer;
  // Columns are read in the order they are selected.
  db.forEach(
      "SELECT start_ts, end_ts, day, thing_id, site_domain, bundle_id\n"
      "FROM blocks",
      {}, [&](const Row& row) {
        const auto start = row.optionalInt64("start_ts");
        const auto end = row.optionalInt64("end_ts");
        auto day = row.optionalText("day");
        if (!start || !end || !day) return;
        const auto thingID = row.optionalInt64("thing_id");
        if (!thingID) {
          index.allSpans.push_back(ContinuityRuns::Span{*start, *end, std::move(*day)});
          slotOfSpan.push_back(kNoThing);
          return;
        }
        const auto [slot, first] = slots.try_emplace(*thingID, static_cast<std::uint32_t>(things.size()));
        if (first) things.push_back(BlockIndexThingTotals{*thingID, 0, {}, {}, 0, *end});
        BlockIndexThingTotals& thing = things[slot->second];
        ++thing.spanCount;
        thing.trackedMs += std::max<std::int64_t>(0, *end - *start);
        thing.lastEnd = std::max(thing.lastEnd, *end);
        // Blocks come mostly day by day: the last day's id is reused.
        if (!anyDay || *day != lastDay) {
          lastDayID = days.intern(*day);
          lastDay = *day;
          anyDay = true;
        }
        if (thing.dayIDs.empty() || thing.dayIDs.back() != lastDayID) thing.dayIDs.push_back(lastDayID);
        const auto site = row.optionalText("site_domain");
        const auto readBundleID = [&row] { return row.optionalText("bundle_id"); };
        if (writeContextKey(keyBuffer, viewOrEmpty(site), readBundleID)) {
          thing.contextKeyIDs.push_back(contextKeys.intern(keyBuffer));
        }
        index.allSpans.push_back(ContinuityRuns::Span{*start, *end, std::move(*day)});
        slotOfSpan.push_back(slot->second);
      });
  std::vector<std::vector<ContinuityRuns::Span>> spans(things.size());
  for (std::size_t slot = 0; slot < things.size(); ++slot) spans[slot].reserve(things[slot].spanCount);
  for (std::size_t row = 0; row < slotOfSpan.size(); ++row) {
    if (slotOfSpan[row] != kNoThing) spans[slotOfSpan[row]].push_back(index.allSpans[row]);
  }
  index.spansByThing.reserve(things.size());
  index.daysByThing.reserve(things.size());
  index.trackedMsByThing.reserve(things.size());
  index.lastEndByThing.reserve(things.size());
  index.contextKeysByThing.reserve(things.size());
  for (std::size_t slot = 0; slot < things.size(); ++slot) {
    BlockIndexThingTotals& thing = things[slot];
    index.spansByThing.emplace(thing.id, std::move(spans[slot]));
    index.daysByThing.emplace(thing.id, days.setOf(thing.dayIDs));
    index.trackedMsByThing.emplace(thing.id, thing.trackedMs);
    index.lastEndByThing.emplace(thing.id, thing.lastEnd);
    if (!thing.contextKeyIDs.empty()) {
      index.contextKeysByThing.emplace(thing.id, contextKeys.setOf(thing.contextKeyIDs));
    }
  }
  return index;
}

std::vector<CopyEdge> loadCopyEdges(Connection& db) {
  std::vector<CopyEdge> edges;
  db.forEach(
      "SELECT ce.id AS id, ce.ts AS ts, ce.day AS day,\n"
      "       tf.id AS from_thing, tt.id AS to_thing\n"
      "FROM copy_edges ce\n"
      "JOIN things tf ON tf.identity_key = ce.from_key\n"
      "JOIN things tt ON tt.identity_key = ce.to_key\n"
      "ORDER BY ce.id",
      {}, [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto ts = row.optionalInt64("ts");
        auto day = row.optionalText("day");
        const auto from = row.optionalInt64("from_thing");
        const auto to = row.optionalInt64("to_thing");
        if (!id || !ts || !day || !from || !to) return;
        edges.push_back(CopyEdge{*id, *ts, std::move(*day), *from, *to});
      });
  return edges;
}

}  // namespace orlune::linker
