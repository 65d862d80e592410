#include <algorithm>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "model/streams/stream_rederivation.h"
#include "things/anchors.h"
#include "things/entity_resolver.h"
#include "things/project_roots.h"
#include "things/slug.h"
#include "things/title_anchors.h"
#include "things/web_identity_keys.h"

namespace orlune {
namespace detail {

struct ReanchorObservationHash {
  std::size_t operator()(const StreamRederivation::Observation& o) const {
    std::size_t h = std::hash<std::string>{}(o.bundleID);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(o.appName));
    mix(o.title ? std::hash<std::string>{}(*o.title) : 0x51ULL);
    mix(o.url ? std::hash<std::string>{}(*o.url) : 0x73ULL);
    return h;
  }
};

// A thing's distinct observations in first-seen order.
struct ReanchorThingObservations {
  std::vector<StreamRederivation::Observation> ordered;
  std::unordered_set<StreamRederivation::Observation, ReanchorObservationHash> seen;
};

}  // namespace detail

namespace {

bool reanchorIsRepositoryLike(std::string_view key) {
  return key.starts_with("repo:") || key.starts_with("pr:") || key.starts_with("issue:");
}

void reanchorAppendNew(std::vector<std::string>& into, const std::vector<std::string>& more) {
  for (const auto& anchor : more)
    if (std::find(into.begin(), into.end(), anchor) == into.end()) into.push_back(anchor);
}

StreamRederivation::DerivedAnchors repositoryAnchors(std::string_view key) {
  const auto colon = key.find(':');
  const auto rest = key.substr(colon + 1);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto slash = rest.find('/', start);
    const auto end = slash == std::string_view::npos ? rest.size() : slash;
    if (end > start) pieces.push_back(rest.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  const std::size_t wanted = key.starts_with("repo:") ? 3 : 4;
  if (pieces.size() != wanted) return {};
  std::string ref = std::string(pieces[1]) + "/" + std::string(pieces[2]);
  return {EntityResolver::repoAnchors(ref), ref};
}

StreamRederivation::DerivedAnchors projectAnchors(std::string_view key, std::string_view label) {
  const auto value = key.substr(std::string_view("project:").size());
  if (!isSignificantAnchor(value)) return {};
  std::string slugText;
  for (const auto& word : splitOnNonAlphanumerics(toLowercase(label))) {
    if (!slugText.empty()) slugText += "-";
    slugText += word;
  }
  if (slugText != value) return {};
  return {{std::string(value)}, std::string(label)};
}

StreamRederivation::DerivedAnchors documentAnchors(std::string_view key, std::string_view label,
                                                   const std::vector<std::string>& titles) {
  std::vector<std::string> texts = titles;
  if (std::find(texts.begin(), texts.end(), label) == texts.end()) texts.emplace_back(label);
  std::optional<std::string_view> path;
  if (key.starts_with("file:")) path = key.substr(std::string_view("file:").size());
  StreamRederivation::DerivedAnchors out;
  for (const auto& text : texts) {
    const auto root = EntityResolver::projectRoot(path, std::string_view(text));
    reanchorAppendNew(out.anchors, EntityResolver::titleAnchors(
                                       root ? std::optional<std::string_view>(*root) : std::nullopt,
                                       std::string_view(text)));
    if (!out.projectRoot && root) out.projectRoot = root;
  }
  return out;
}

StreamRederivation::DerivedAnchors resolvedAnchors(
    std::string_view key, const std::vector<StreamRederivation::Observation>& observations) {
  StreamRederivation::DerivedAnchors out;
  const EntityResolver::SiteNames noSiteNames;
  for (const auto& observation : observations) {
    if (!observation.url || observation.url->empty()) continue;
    EntityResolver::Input input;
    input.appName = observation.appName;
    input.bundleId = observation.bundleID;
    input.windowTitle = observation.title;
    input.url = observation.url;
    const auto derived = EntityResolver::resolve(input, noSiteNames);
    if (derived.identityKey != key) continue;
    reanchorAppendNew(out.anchors, derived.anchors);
    if (!out.projectRoot && derived.projectRoot) out.projectRoot = derived.projectRoot;
  }
  return out;
}

std::string encodeAnchorList(std::vector<std::string> anchors) {
  std::sort(anchors.begin(), anchors.end());
  try {
    return nlohmann::json(anchors).dump();
  } catch (const nlohmann::json::exception&) {
    return "";
  }
}

}  // namespace

std::vector<std::string> decodeAnchorList(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text) return out;
  const auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return out;
  for (const auto& element : parsed)
    if (element.is_string()) out.push_back(element.get<std::string>());
  return out;
}

StreamRederivation::DerivedAnchors StreamRederivation::deriveAnchors(
    std::string_view identityKey, std::string_view label, const std::vector<Observation>& observations) {
  if (reanchorIsRepositoryLike(identityKey)) return repositoryAnchors(identityKey);
  if (identityKey.starts_with("project:")) return projectAnchors(identityKey, label);
  if (identityKey.starts_with("file:") || identityKey.starts_with("doc:")) {
    std::vector<std::string> titles;
    for (const auto& observation : observations)
      if (observation.title && std::find(titles.begin(), titles.end(), *observation.title) == titles.end())
        titles.push_back(*observation.title);
    return documentAnchors(identityKey, label, titles);
  }
  return resolvedAnchors(identityKey, observations);
}

StreamRederivation::Reanchoring StreamRederivation::reanchorThings(Connection& db) {
  std::unordered_map<std::int64_t, detail::ReanchorThingObservations> byThing;
  db.forEach(
      "SELECT thing_id, bundle_id, app_name, window_title, url FROM blocks\nWHERE thing_id IS NOT "
      "NULL\nORDER BY id",
      {}, [&](const Row& row) {
        const auto thing = row.optionalInt64("thing_id");
        auto bundle = row.optionalText("bundle_id");
        auto app = row.optionalText("app_name");
        if (!thing || !bundle || !app) return;
        Observation observation{std::move(*bundle), std::move(*app), row.optionalText("window_title"),
                                row.optionalText("url")};
        auto& entry = byThing[*thing];
        if (entry.seen.insert(observation).second) entry.ordered.push_back(std::move(observation));
      });

  struct ThingRow {
    std::int64_t id;
    std::string identityKey;
    std::string label;
    std::optional<std::string> anchors;
  };
  std::vector<ThingRow> things;
  db.forEach("SELECT id, identity_key, label, anchors FROM things ORDER BY id", {}, [&](const Row& row) {
    auto id = row.optionalInt64("id");
    auto key = row.optionalText("identity_key");
    auto label = row.optionalText("label");
    if (!id || !key || !label) return;
    things.push_back({*id, std::move(*key), std::move(*label), row.optionalText("anchors")});
  });

  Reanchoring out;
  const std::vector<Observation> none;
  for (const auto& thing : things) {
    const auto found = byThing.find(thing.id);
    const auto derived =
        deriveAnchors(thing.identityKey, thing.label, found == byThing.end() ? none : found->second.ordered);
    if (reanchorIsRepositoryLike(thing.identityKey)) {
      if (derived.anchors.empty()) ++out.ownerless;
      for (const auto& old : decodeAnchorList(thing.anchors)) {
        auto& entry = out.remap[old];
        entry.insert(derived.anchors.begin(), derived.anchors.end());
      }
    }
    std::optional<std::string> text;
    if (!derived.anchors.empty()) text = encodeAnchorList(derived.anchors);
    db.runWith("UPDATE things SET anchors = ?, project_root = ? WHERE id = ?", text, derived.projectRoot,
               thing.id);
  }
  return out;
}

std::set<std::string> StreamRederivation::liveAnchors(Connection& db) {
  std::set<std::string> out;
  db.forEach("SELECT anchors FROM things WHERE anchors IS NOT NULL", {}, [&](const Row& row) {
    for (auto& anchor : decodeAnchorList(row.optionalText("anchors"))) out.insert(std::move(anchor));
  });
  return out;
}

}  // namespace orlune
