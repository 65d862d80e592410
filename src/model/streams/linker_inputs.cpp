#include "model/streams/linker_inputs.h"

#include <algorithm>

#include "base/json_text.h"
#include "database/sql/connection.h"

namespace orlune::linker {

std::optional<std::string> contextKey(const std::optional<std::string>& bundleID,
                                      const std::optional<std::string>& siteDomain) {
  if (siteDomain && !siteDomain->empty()) return "site:" + *siteDomain;
  if (bundleID && !bundleID->empty()) return "app:" + *bundleID;
  return std::nullopt;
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

// What one scan gathers for one thing, kept together so that a row costs one
// hash lookup; spread into the index's maps once the scan is done.
struct BlockIndexThingTotals {
  std::vector<ContinuityRuns::Span> spans;
  std::set<std::string> days;
  std::set<std::string> contextKeys;
  std::int64_t trackedMs = 0;
  std::int64_t lastEnd = 0;
};

}  // namespace

BlockIndex loadBlockIndex(Connection& db) {
  BlockIndex index;
  if (auto rows = db.queryInt64("SELECT COUNT(*) FROM blocks")) {
    index.allSpans.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, *rows)));
  }
  std::unordered_map<std::int64_t, BlockIndexThingTotals> totals;
  std::string keyBuffer;
  db.forEach(
      "SELECT thing_id, start_ts, end_ts, day, bundle_id, site_domain\n"
      "FROM blocks",
      {}, [&](const Row& row) {
        const auto start = row.optionalInt64("start_ts");
        const auto end = row.optionalInt64("end_ts");
        auto day = row.optionalText("day");
        if (!start || !end || !day) return;
        const auto thingID = row.optionalInt64("thing_id");
        if (!thingID) {
          index.allSpans.push_back(ContinuityRuns::Span{*start, *end, std::move(*day)});
          return;
        }
        index.allSpans.push_back(ContinuityRuns::Span{*start, *end, *day});
        auto [it, first] = totals.try_emplace(*thingID);
        BlockIndexThingTotals& thing = it->second;
        thing.trackedMs += std::max<std::int64_t>(0, *end - *start);
        thing.lastEnd = first ? *end : std::max(thing.lastEnd, *end);
        // Most blocks repeat a key their thing already has: the key is built
        // in one reused buffer and copied only when it is new.
        const auto site = row.optionalText("site_domain");
        if (site && !site->empty()) {
          keyBuffer.assign("site:").append(*site);
        } else if (auto bundle = row.optionalText("bundle_id"); bundle && !bundle->empty()) {
          keyBuffer.assign("app:").append(*bundle);
        } else {
          keyBuffer.clear();
        }
        if (!keyBuffer.empty() && !thing.contextKeys.contains(keyBuffer)) thing.contextKeys.insert(keyBuffer);
        if (thing.days.empty() || *thing.days.rbegin() != *day) thing.days.insert(*day);
        thing.spans.push_back(ContinuityRuns::Span{*start, *end, std::move(*day)});
      });
  index.spansByThing.reserve(totals.size());
  index.daysByThing.reserve(totals.size());
  index.trackedMsByThing.reserve(totals.size());
  index.lastEndByThing.reserve(totals.size());
  for (auto& [id, thing] : totals) {
    index.spansByThing.emplace(id, std::move(thing.spans));
    index.daysByThing.emplace(id, std::move(thing.days));
    index.trackedMsByThing.emplace(id, thing.trackedMs);
    index.lastEndByThing.emplace(id, thing.lastEnd);
    if (!thing.contextKeys.empty()) index.contextKeysByThing.emplace(id, std::move(thing.contextKeys));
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
