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

BlockIndex loadBlockIndex(Connection& db) {
  BlockIndex index;
  db.forEach(
      "SELECT thing_id, start_ts, end_ts, day, bundle_id, site_domain\n"
      "FROM blocks",
      {}, [&](const Row& row) {
        const auto start = row.optionalInt64("start_ts");
        const auto end = row.optionalInt64("end_ts");
        auto day = row.optionalText("day");
        if (!start || !end || !day) return;
        ContinuityRuns::Span span{*start, *end, std::move(*day)};
        const auto thingID = row.optionalInt64("thing_id");
        if (!thingID) {
          index.allSpans.push_back(std::move(span));
          return;
        }
        index.allSpans.push_back(span);
        index.daysByThing[*thingID].insert(span.day);
        index.trackedMsByThing[*thingID] += std::max<std::int64_t>(0, *end - *start);
        auto [last, first] = index.lastEndByThing.try_emplace(*thingID, *end);
        if (!first) last->second = std::max(last->second, *end);
        if (auto key = contextKey(row.optionalText("bundle_id"), row.optionalText("site_domain"))) {
          index.contextKeysByThing[*thingID].insert(std::move(*key));
        }
        index.spansByThing[*thingID].push_back(std::move(span));
      });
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
