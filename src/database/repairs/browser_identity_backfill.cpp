#include "database/repairs/browser_identity_backfill.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/repairs/site_names.h"
#include "database/repairs/thing_key_renames.h"
#include "database/repairs/thing_resolution.h"
#include "database/sql/connection.h"
#include "things/stored_anchors.h"
#include "things/thing_kind.h"
#include "things/url_components.h"

namespace orlune {
namespace {

struct SelectedThing {
  std::int64_t id = 0;
  std::string identityKey;
};

// The blocks of one thing that resolved to one key.
struct ResolvedKey {
  std::string key;
  std::vector<std::int64_t> blockIds;    // ascending
  EntityResolver::DerivedThing derived;  // of the last block
};

struct ThingResolutionResult {
  std::vector<ResolvedKey> keys;  // in the order of each key's first block
  std::set<std::string> days;
};

bool hasPathSegment(const std::string& url) {
  const auto components = parseUrl(url);
  if (!components) return false;
  const std::string_view path = components->percentEncodedPath;
  return std::any_of(path.begin(), path.end(), [](char c) { return c != '/'; });
}

void widen(std::optional<DayKeyRange>& range, const std::string& day) {
  if (!range) {
    range = DayKeyRange{day, day};
    return;
  }
  if (day < range->lower) range->lower = day;
  if (day > range->upper) range->upper = day;
}

std::vector<SelectedThing> selectThings(Connection& connection, const std::vector<std::string>& prefixes) {
  std::string sql = "SELECT id, identity_key FROM things\nWHERE ";
  SqlArguments arguments;
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    if (i > 0) sql += " OR ";
    sql += "identity_key LIKE ?";
    arguments.emplace_back(prefixes[i] + "%");
  }
  sql += "\nORDER BY id";
  std::vector<SelectedThing> things;
  connection.forEach(sql, arguments, [&](const Row& row) {
    auto id = row.optionalInt64("id");
    auto key = row.optionalText("identity_key");
    if (id && key) things.push_back(SelectedThing{*id, std::move(*key)});
  });
  return things;
}

// Resolves each block of the thing again; the blocks are streamed and only
// their ids and the resolutions are kept.
ThingResolutionResult resolveBlocks(Connection& connection, std::int64_t thingId,
                                    const SiteNameMap& siteNames, const ThingResolution& resolution,
                                    BrowserIdentityBackfillReport& report) {
  ThingResolutionResult result;
  std::map<std::string, std::size_t> indexOfKey;
  connection.forEach(
      "SELECT id, day, bundle_id, app_name, window_title, url FROM blocks\nWHERE thing_id = ? ORDER BY id",
      sqlArguments(thingId), [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto day = row.optionalText("day");
        const auto bundleId = row.optionalText("bundle_id");
        const auto appName = row.optionalText("app_name");
        if (!id || !day || !bundleId || !appName) return;
        const auto url = row.optionalText("url");
        if (hasPathSegment(url.value_or(""))) {
          ++report.addressableBlocks;
          widen(report.addressableDays, *day);
        } else {
          ++report.originOnlyBlocks;
          widen(report.originOnlyDays, *day);
        }
        if (!url || url->empty()) return;
        EntityResolver::Input input;
        input.appName = *appName;
        input.bundleId = *bundleId;
        input.windowTitle = row.optionalText("window_title");
        input.url = *url;
        auto derived = resolution.resolve(input, siteNames);
        auto [at, added] = indexOfKey.emplace(derived.identityKey, result.keys.size());
        if (added) result.keys.push_back(ResolvedKey{derived.identityKey, {}, {}});
        auto& group = result.keys[at->second];
        group.blockIds.push_back(*id);
        group.derived = std::move(derived);
        result.days.insert(*day);
      });
  return result;
}

}  // namespace

BrowserIdentityBackfillReport backfillBrowserIdentities(Connection& connection,
                                                        const std::vector<std::string>& prefixes,
                                                        const ThingResolution& resolution) {
  if (prefixes.empty()) throw std::invalid_argument("backfillBrowserIdentities needs at least one prefix");
  BrowserIdentityBackfillReport report;
  const SiteNameMap siteNames = loadSiteNames(connection);
  const std::vector<SelectedThing> things = selectThings(connection, prefixes);

  ThingKeyRenames renames;
  std::set<std::string> splitKeys;
  std::set<std::string> touchedDays;

  for (const auto& thing : things) {
    const auto resolved = resolveBlocks(connection, thing.id, siteNames, resolution, report);
    if (resolved.keys.empty() ||
        (resolved.keys.size() == 1 && resolved.keys.front().key == thing.identityKey)) {
      continue;
    }
    touchedDays.insert(resolved.days.begin(), resolved.days.end());
    ++report.thingsRekeyed;
    const bool split = resolved.keys.size() > 1;
    if (split) {
      ++report.thingsSplit;
      splitKeys.insert(thing.identityKey);
    }

    bool ownRowClaimed = false;
    std::int64_t lastTarget = thing.id;
    for (const auto& group : resolved.keys) {
      const auto& derived = group.derived;
      const auto holder =
          connection.queryInt64("SELECT id FROM things WHERE identity_key = ?", sqlArguments(group.key));
      std::int64_t target = thing.id;
      if (!holder && !ownRowClaimed) {
        connection.run("UPDATE things SET identity_key = ? WHERE id = ?", sqlArguments(group.key, thing.id));
        ownRowClaimed = true;
      } else if (!holder) {
        connection.run(
            "INSERT INTO things (identity_key, label, kind) VALUES (?, ?, ?)",
            sqlArguments(group.key, derived.label, std::string(EntityResolver::rawValue(derived.kind))));
        target = connection.lastInsertRowId();
      } else if (*holder == thing.id) {
        ownRowClaimed = true;
      } else {
        target = *holder;
        ++report.thingsMerged;
      }
      connection.run("UPDATE things SET label = ?, kind = ?, anchors = ?, project_root = ?\nWHERE id = ?",
                     sqlArguments(derived.label, std::string(EntityResolver::rawValue(derived.kind)),
                                  encodeStoredAnchors(derived.anchors), derived.projectRoot, target));
      if (target != thing.id) {
        for (const auto blockId : group.blockIds) {
          connection.run("UPDATE blocks SET thing_id = ? WHERE id = ?", sqlArguments(target, blockId));
        }
        report.blocksRemapped += static_cast<std::int64_t>(group.blockIds.size());
      }
      lastTarget = target;
    }
    if (!split) renames.record(thing.identityKey, resolved.keys.front().key, lastTarget);

    connection.run("DELETE FROM stream_membership_evidence WHERE thing_id = ?", sqlArguments(thing.id));
    connection.run("DELETE FROM stream_membership WHERE thing_id = ?", sqlArguments(thing.id));
    if (!ownRowClaimed) {
      const auto remaining =
          connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE thing_id = ?", sqlArguments(thing.id));
      if (!remaining || *remaining == 0) {
        connection.run("DELETE FROM things WHERE id = ?", sqlArguments(thing.id));
        if (!split) renames.forward(thing.id, lastTarget);
      }
    }
  }

  renames.applyToCopyEdges(connection);
  for (const auto& key : splitKeys) {
    const auto holders =
        connection.queryInt64("SELECT COUNT(*) FROM things WHERE identity_key = ?", sqlArguments(key));
    if (!holders || *holders == 0) {
      connection.run("DELETE FROM copy_edges WHERE from_key = ? OR to_key = ?", sqlArguments(key, key));
    }
  }
  deleteDaySummaries(connection, touchedDays);
  return report;
}

}  // namespace orlune
