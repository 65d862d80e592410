#include "database/repairs/terminal_doc_thing_repair.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/repairs/thing_key_renames.h"
#include "database/repairs/thing_resolution.h"
#include "database/sql/connection.h"
#include "things/stored_anchors.h"
#include "things/terminal_bundle_ids.h"
#include "things/thing_kind.h"

namespace orlune {
namespace {

constexpr std::string_view kDocumentPrefix = "doc:";

struct StoredDocThing {
  std::int64_t id = 0;
  std::string identityKey;
  std::string label;
};

struct Source {
  std::int64_t id = 0;
  std::string oldKey;
  EntityResolver::DerivedThing target;
};

// The terminal's bundle identifier named by a "doc:" key, when it names one.
std::optional<std::string> terminalOfKey(std::string_view key) {
  if (key.size() < kDocumentPrefix.size()) return std::nullopt;
  const std::string_view rest = key.substr(kDocumentPrefix.size());
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view application = rest.substr(0, colon);
  if (!EntityResolver::isTerminalBundleID(application)) return std::nullopt;
  return std::string(application);
}

struct LatestBlock {
  std::optional<std::string> appName;
  std::optional<std::string> windowTitle;
};

std::vector<Source> collectSources(Connection& connection, const ThingResolution& resolution) {
  const auto things = connection.fetchAll<StoredDocThing>(
      "SELECT id, identity_key, label FROM things WHERE identity_key LIKE 'doc:%' ORDER BY id", {},
      [](const Row& row) {
        return StoredDocThing{row.int64("id"), row.text("identity_key"), row.text("label")};
      });
  const SiteNameMap noSiteNames;
  std::vector<Source> sources;
  for (const auto& thing : things) {
    const auto application = terminalOfKey(thing.identityKey);
    if (!application) continue;
    const auto block = connection.fetchOne<LatestBlock>(
        "SELECT app_name, window_title FROM blocks\nWHERE thing_id = ? ORDER BY id DESC LIMIT 1",
        sqlArguments(thing.id), [](const Row& row) {
          return LatestBlock{row.optionalText("app_name"), row.optionalText("window_title")};
        });
    EntityResolver::Input input;
    input.appName = block && block->appName ? *block->appName : *application;
    input.bundleId = *application;
    input.windowTitle = block && block->windowTitle ? *block->windowTitle : thing.label;
    sources.push_back(Source{thing.id, thing.identityKey, resolution.resolve(input, noSiteNames)});
  }
  return sources;
}

}  // namespace

void rederiveTerminalDocThings(Connection& connection, const ThingResolution& resolution) {
  const std::vector<Source> sources = collectSources(connection, resolution);
  ThingKeyRenames renames;
  std::set<std::string> touchedDays;

  for (const auto& source : sources) {
    const auto& target = source.target;
    connection.forEach("SELECT DISTINCT day FROM blocks WHERE thing_id = ?", sqlArguments(source.id),
                       [&](const Row& row) {
                         if (auto day = row.optionalText("day")) touchedDays.insert(std::move(*day));
                       });
    const auto anchors = encodeStoredAnchors(target.anchors);
    const auto kind = std::string(EntityResolver::rawValue(target.kind));
    std::int64_t survivor = source.id;
    const auto holder = connection.queryInt64("SELECT id FROM things WHERE identity_key = ?",
                                              sqlArguments(target.identityKey));
    if (!holder) {
      connection.run(
          "UPDATE things\nSET identity_key = ?, label = ?, kind = ?, anchors = ?, project_root = ?\nWHERE id "
          "= ?",
          sqlArguments(target.identityKey, target.label, kind, anchors, target.projectRoot, source.id));
    } else {
      survivor = *holder;
      connection.run("UPDATE things\nSET label = ?, kind = ?, anchors = ?, project_root = ?\nWHERE id = ?",
                     sqlArguments(target.label, kind, anchors, target.projectRoot, survivor));
    }
    renames.record(source.oldKey, target.identityKey, survivor);

    std::optional<std::string> title;
    if (target.kind != EntityResolver::ThingKind::app) title = target.label;
    connection.run("UPDATE blocks SET thing_id = ?, window_title = ?, entity = ?\nWHERE thing_id = ?",
                   sqlArguments(survivor, title, title, source.id));
    connection.run("DELETE FROM stream_membership_evidence WHERE thing_id = ?", sqlArguments(source.id));
    connection.run("DELETE FROM stream_membership WHERE thing_id = ?", sqlArguments(source.id));
    if (survivor != source.id) {
      connection.run("DELETE FROM things WHERE id = ?", sqlArguments(source.id));
      renames.forward(source.id, survivor);
    }
  }

  renames.applyToCopyEdges(connection);
  deleteDaySummaries(connection, touchedDays);
}

}  // namespace orlune
