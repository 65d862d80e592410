#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "base/json_text.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "model/streams/designation_store.h"
#include "things/browser_bundle_ids.h"

namespace orlune {

namespace {

using Kind = DesignationOverrides::Kind;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
    return std::numeric_limits<std::int64_t>::max();
  return a + b;
}

std::int64_t blockSpanMs(std::int64_t start, std::int64_t end) {
  if (end <= start) return 0;
  if (start < 0 && end > std::numeric_limits<std::int64_t>::max() + start) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return end - start;
}

// The twelve browsers, under their own identifiers or the Linux ones
// capture maps to them, and the browsers only Linux has.
bool isBrowserForCategories(std::string_view bundleID) { return isBrowserBundleID(bundleID); }

// One block as the category replay sees it.
struct CategoryBlockRow {
  std::int64_t start = 0;
  std::int64_t id = 0;
  std::optional<std::string> siteDomain;
  std::optional<std::string> bundleID;
  std::optional<std::string> category;
};

// A block's row stands for its site when it has one, else for its
// application (never for a web browser); its category replaces the entry,
// a NULL category removes it.
void applyCategoryRow(CandidateCategories& map, const std::optional<std::string>& siteDomain,
                      const std::optional<std::string>& bundleID,
                      const std::optional<std::string>& category) {
  std::string identity;
  if (siteDomain && !siteDomain->empty()) {
    identity = designationCandidateID(Kind::site, *siteDomain);
  } else if (bundleID) {
    if (isBrowserForCategories(*bundleID)) return;
    identity = designationCandidateID(Kind::app, *bundleID);
  } else {
    return;
  }
  if (category) {
    map[identity] = *category;
  } else {
    map.erase(identity);
  }
}

std::vector<CategoryBlockRow> categoryRows(Connection& db, std::string_view sql,
                                           const SqlArguments& arguments) {
  return db.fetchAll<CategoryBlockRow>(sql, arguments, [](const Row& row) {
    return CategoryBlockRow{row.int64("start_ts"), row.int64("id"), row.optionalText("site_domain"),
                            row.optionalText("bundle_id"), row.optionalText("category")};
  });
}

std::string jsonKeyArray(const std::vector<std::string>& keys) {
  std::string text = dumpCompact(nlohmann::ordered_json(keys));
  return text.empty() ? "[]" : text;
}

// The second pass: every block of the site and application candidates that
// have no category yet, whatever its time, replayed in (start, id) order.
// The two lists are read apart (the site list through its index) and merged
// back into one order. Browser identifiers are left out of the application
// list: their site-less rows never give a category.
void fillMissingCategories(CandidateCategories& map, const std::vector<DesignationCandidate>& candidates,
                           Connection& db) {
  std::vector<std::string> siteKeys;
  std::vector<std::string> appKeys;
  for (const auto& candidate : candidates) {
    if (candidate.kind == Kind::calendar || map.contains(candidate.id())) continue;
    if (candidate.kind == Kind::site) {
      siteKeys.push_back(candidate.key);
    } else if (!isBrowserForCategories(candidate.key)) {
      appKeys.push_back(candidate.key);
    }
  }
  if (siteKeys.empty() && appKeys.empty()) return;

  std::vector<CategoryBlockRow> siteRows;
  std::vector<CategoryBlockRow> appRows;
  if (!siteKeys.empty()) {
    siteRows = categoryRows(db,
                            "SELECT id, start_ts, site_domain, bundle_id, category FROM blocks\n"
                            "WHERE site_domain IN (SELECT value FROM json_each(?))\n"
                            "ORDER BY start_ts, id",
                            sqlArguments(jsonKeyArray(siteKeys)));
  }
  if (!appKeys.empty()) {
    // Applications have no index of their own: their rows are the site-less
    // blocks of the listed bundle identifiers.
    appRows = categoryRows(db,
                           "SELECT id, start_ts, site_domain, bundle_id, category FROM blocks\n"
                           "WHERE id IN (SELECT id FROM blocks\n"
                           "             WHERE site_domain IS NULL\n"
                           "               AND bundle_id IN (SELECT value FROM json_each(?)))\n"
                           "ORDER BY start_ts, id",
                           sqlArguments(jsonKeyArray(appKeys)));
  }
  std::vector<CategoryBlockRow> rows;
  rows.reserve(siteRows.size() + appRows.size());
  std::merge(std::make_move_iterator(siteRows.begin()), std::make_move_iterator(siteRows.end()),
             std::make_move_iterator(appRows.begin()), std::make_move_iterator(appRows.end()),
             std::back_inserter(rows), [](const CategoryBlockRow& a, const CategoryBlockRow& b) {
               return std::pair(a.start, a.id) < std::pair(b.start, b.id);
             });
  for (const auto& row : rows) applyCategoryRow(map, row.siteDomain, row.bundleID, row.category);
}

void sortCandidates(std::vector<DesignationCandidate>& candidates) {
  std::sort(candidates.begin(), candidates.end(),
            [](const DesignationCandidate& a, const DesignationCandidate& b) {
              if (a.durationMs != b.durationMs) return a.durationMs > b.durationMs;
              const auto kindA = designationKindRawValue(a.kind);
              const auto kindB = designationKindRawValue(b.kind);
              if (kindA != kindB) return kindA < kindB;
              return a.key < b.key;
            });
}

// A text column by position without a copy; a value of another type is an
// error, as it is for the named accessors.
std::optional<std::string_view> textAt(const Row& row, int index) {
  bool wrongType = false;
  auto text = row.textViewIfText(index, wrongType);
  if (wrongType) throw DecodingError(row.columnName(index), "expected text");
  return text;
}

std::int64_t int64At(const Row& row, int index) {
  auto value = row.optionalInt64(index);
  if (!value) throw DecodingError(row.columnName(index), "expected an integer");
  return *value;
}

// Which of two blocks comes later in the replay order: by start, then id.
struct BlockOrder {
  std::int64_t start = std::numeric_limits<std::int64_t>::min();
  std::int64_t id = std::numeric_limits<std::int64_t>::min();

  bool operator<(const BlockOrder& other) const {
    return std::pair(start, id) < std::pair(other.start, other.id);
  }
};

// The latest block (by start, then id) among those offered.
struct LatestBlock {
  BlockOrder order;
  bool seen = false;

  void offer(const BlockOrder& block) {
    if (seen && block < order) return;
    seen = true;
    order = block;
  }
};

struct SiteTotal {
  std::optional<std::string> name;
  std::int64_t totalMs = 0;
  LatestBlock latest;  // its category is the site's
};

struct AppTotal {
  bool counted = false;  // has a block in the window under a non-empty identifier
  bool browser = false;  // its site-less rows never give a category
  std::int64_t totalMs = 0;
  LatestBlock latest;          // its name is the application's
  LatestBlock latestSiteless;  // its category is the application's
};

// The name and category of a few blocks, by id.
struct BlockLabels {
  std::optional<std::string> appName;
  std::optional<std::string> category;
};

std::unordered_map<std::int64_t, BlockLabels> blockLabels(const std::vector<std::int64_t>& ids,
                                                          Connection& db) {
  std::unordered_map<std::int64_t, BlockLabels> labels;
  if (ids.empty()) return labels;
  db.forEach("SELECT id, app_name, category FROM blocks WHERE id IN (SELECT value FROM json_each(?))",
             sqlArguments(dumpCompact(nlohmann::ordered_json(ids))), [&](const Row& row) {
               labels[int64At(row, 0)] = {row.optionalText(1), row.optionalText(2)};
             });
  return labels;
}

SiteTotal& siteEntry(std::map<std::string, SiteTotal, std::less<>>& sites, std::string_view domain) {
  auto found = sites.find(domain);
  if (found == sites.end()) found = sites.emplace(std::string(domain), SiteTotal{}).first;
  return found->second;
}

AppTotal& appEntry(std::map<std::string, AppTotal, std::less<>>& apps, std::string_view bundleID) {
  auto found = apps.find(bundleID);
  if (found == apps.end()) {
    AppTotal app;
    app.browser = isBrowserForCategories(bundleID);
    found = apps.emplace(std::string(bundleID), std::move(app)).first;
  }
  return found->second;
}

}  // namespace

std::string designationCandidateID(DesignationOverrides::Kind kind, std::string_view key) {
  std::string id(designationKindRawValue(kind));
  id += ':';
  id += key;
  return id;
}

std::string DesignationCandidate::id() const { return designationCandidateID(kind, key); }

std::vector<std::string> DesignationStore::appNames(const std::string& bundleID, Connection& db) {
  return db.fetchAll<std::string>(
      "SELECT DISTINCT app_name FROM blocks\nWHERE bundle_id = ? AND site_domain IS NULL",
      sqlArguments(bundleID), [](const Row& row) { return row.text("app_name"); });
}

CandidateCategories DesignationStore::candidateCategories(const std::vector<DesignationCandidate>& candidates,
                                                          std::int64_t windowStart, Connection& db) {
  CandidateCategories map;
  db.forEach(
      "SELECT site_domain, bundle_id, category FROM blocks\n"
      "WHERE start_ts >= ?\n"
      "ORDER BY start_ts, id",
      sqlArguments(windowStart), [&](const Row& row) {
        applyCategoryRow(map, row.optionalText("site_domain"), row.optionalText("bundle_id"),
                         row.optionalText("category"));
      });
  fillMissingCategories(map, candidates, db);
  return map;
}

std::vector<DesignationCandidate> DesignationStore::loadCandidates(
    std::int64_t windowStart, const std::map<std::string, std::string>& calendarNames, Connection& db) {
  // One pass over the window's blocks, in no particular order, gives the
  // site and application totals, and for each site and application its
  // latest block (by start, then id): what a replay of the window in
  // (start, id) order would leave. Those few blocks' names and categories
  // are read afterwards by id rather than with every row. The five columns
  // come from the start index alone. An application's latest block of all
  // time lies in the window, since it has one there.
  std::map<std::string, SiteTotal, std::less<>> sites;
  std::map<std::string, AppTotal, std::less<>> apps;
  db.forEach(
      "SELECT id, start_ts, end_ts, site_domain, bundle_id\n"
      "FROM blocks\n"
      "WHERE start_ts >= ?",
      sqlArguments(windowStart), [&](const Row& row) {
        const BlockOrder order{int64At(row, 1), int64At(row, 0)};
        const std::int64_t spanMs = blockSpanMs(order.start, int64At(row, 2));
        const auto siteDomain = textAt(row, 3);
        const auto bundleID = textAt(row, 4);
        const bool hasSite = siteDomain && !siteDomain->empty();
        if (hasSite) {
          SiteTotal& site = siteEntry(sites, *siteDomain);
          site.totalMs = saturatingAdd(site.totalMs, spanMs);
          site.latest.offer(order);
        }
        if (!bundleID || bundleID->empty()) return;
        AppTotal& app = appEntry(apps, *bundleID);
        if (!hasSite && !app.browser) app.latestSiteless.offer(order);
        app.counted = true;
        app.totalMs = saturatingAdd(app.totalMs, spanMs);
        app.latest.offer(order);
      });
  std::vector<std::int64_t> labelled;
  for (const auto& [key, site] : sites) labelled.push_back(site.latest.order.id);
  for (const auto& [key, app] : apps) {
    labelled.push_back(app.latest.order.id);
    if (app.latestSiteless.seen) labelled.push_back(app.latestSiteless.order.id);
  }
  const auto labels = blockLabels(labelled, db);
  const auto labelOf = [&](const LatestBlock& block) -> const BlockLabels* {
    if (!block.seen) return nullptr;
    const auto found = labels.find(block.order.id);
    return found == labels.end() ? nullptr : &found->second;
  };
  CandidateCategories categories;
  for (const auto& [key, site] : sites) {
    if (const auto* label = labelOf(site.latest); label && label->category)
      categories[designationCandidateID(Kind::site, key)] = *label->category;
  }
  for (const auto& [key, app] : apps) {
    if (const auto* label = labelOf(app.latestSiteless); label && label->category)
      categories[designationCandidateID(Kind::app, key)] = *label->category;
  }
  // The sites' names, once per site rather than once per block.
  if (!sites.empty()) {
    std::vector<std::string> domains;
    domains.reserve(sites.size());
    for (const auto& entry : sites) domains.push_back(entry.first);
    db.forEach("SELECT domain, name FROM site_identity WHERE domain IN (SELECT value FROM json_each(?))",
               sqlArguments(jsonKeyArray(domains)), [&](const Row& row) {
                 const auto found = sites.find(row.text("domain"));
                 auto name = row.optionalText("name");
                 if (found == sites.end() || !name) return;
                 if (!found->second.name || *name > *found->second.name) found->second.name = std::move(name);
               });
  }

  std::vector<DesignationCandidate> candidates;
  candidates.reserve(sites.size() + apps.size());
  for (auto& [key, site] : sites) {
    candidates.push_back({Kind::site, key, std::move(site.name), site.totalMs, std::nullopt});
  }
  for (auto& [key, app] : apps) {
    if (!app.counted) continue;
    const auto* label = labelOf(app.latest);
    candidates.push_back(
        {Kind::app, key, label ? label->appName.value_or("") : std::string(), app.totalMs, std::nullopt});
  }
  db.forEach(
      "SELECT calendar_id AS key, SUM(MAX(0, end_ts - start_ts)) AS total\n"
      "FROM events\n"
      "WHERE start_ts >= ?\n"
      "GROUP BY calendar_id",
      sqlArguments(windowStart), [&](const Row& row) {
        std::string key = row.text("key");
        const auto name = calendarNames.find(key);
        candidates.push_back(
            {Kind::calendar, key,
             name == calendarNames.end() ? std::nullopt : std::optional<std::string>(name->second),
             row.int64("total"), std::nullopt});
      });

  std::set<std::string> identities;
  for (const auto& candidate : candidates) identities.insert(candidate.id());
  for (const auto& row : DesignationOverrideRow::fetchAll(db)) {
    if (!identities.insert(designationCandidateID(row.kind, row.key)).second) continue;
    std::optional<std::string> name;
    if (row.kind == Kind::calendar) {
      if (auto found = calendarNames.find(row.key); found != calendarNames.end()) name = found->second;
    }
    candidates.push_back({row.kind, row.key, std::move(name), 0, std::nullopt});
  }

  fillMissingCategories(categories, candidates, db);
  for (auto& candidate : candidates) {
    if (candidate.kind == Kind::calendar) continue;
    if (auto found = categories.find(candidate.id()); found != categories.end())
      candidate.category = found->second;
  }
  sortCandidates(candidates);
  return candidates;
}

}  // namespace orlune
