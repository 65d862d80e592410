#include "stores/uncategorized_item.h"

#include <nlohmann/json.hpp>

#include "database/sql/connection.h"
#include "stores/excluded_things.h"

namespace orlune {

void to_json(nlohmann::json& json, const UncategorizedItem& item) {
  json = nlohmann::json{
      {"key", item.key}, {"kind", item.kind}, {"label", item.label}, {"totalMs", item.totalMs}};
  if (item.appPath) json["appPath"] = *item.appPath;
  if (item.bundleID) json["bundleID"] = *item.bundleID;
}

void from_json(const nlohmann::json& json, UncategorizedItem& item) {
  item.key = json.at("key").get<std::string>();
  item.kind = json.at("kind").get<std::string>();
  item.label = json.at("label").get<std::string>();
  item.totalMs = json.at("totalMs").get<std::int64_t>();
  item.appPath =
      json.contains("appPath") ? std::optional(json.at("appPath").get<std::string>()) : std::nullopt;
  item.bundleID =
      json.contains("bundleID") ? std::optional(json.at("bundleID").get<std::string>()) : std::nullopt;
}

std::string uncategorizedQuery() {
  // The totals hold one row per group, application, site, name and path of
  // the Other blocks: summing the rows and taking the greatest of each
  // column per group gives what grouping the blocks themselves would.
  return std::string(
             "SELECT\n"
             "    grp,\n"
             "    NULLIF(MAX(site_domain), '') AS site_domain,\n"
             "    MAX(app_name) AS app_name,\n"
             "    NULLIF(MAX(app_path), '') AS app_path,\n"
             "    MAX(bundle_id) AS bundle_id,\n"
             "    SUM(length_ms) AS total\n"
             "FROM other_block_totals b\n"
             "WHERE ") +
         std::string(excludedAppsClause()) +
         "\nGROUP BY grp\nHAVING total > 60000\nORDER BY total DESC\nLIMIT ?";
}

std::vector<UncategorizedItem> fetchUncategorized(std::int64_t limit,
                                                  const EntityResolver::SiteNames& siteNames,
                                                  Connection& db) {
  static const std::string query = uncategorizedQuery();
  SqlArguments arguments;
  for (auto& argument : excludedAppsArguments()) arguments.push_back(std::move(argument));
  arguments.emplace_back(limit);
  std::vector<UncategorizedItem> items;
  db.forEach(query, arguments, [&](const Row& row) {
    UncategorizedItem item;
    const auto siteDomain = row.optionalText("site_domain");
    item.totalMs = row.int64("total");
    if (siteDomain) {
      item.key = *siteDomain;
      item.kind = "site";
      item.label = EntityResolver::siteDisplayName(*siteDomain, siteNames);
    } else {
      const auto appName = row.optionalText("app_name");
      item.key = appName.value_or("Unknown");
      item.kind = "app";
      item.label = item.key;
      item.appPath = row.optionalText("app_path");
      item.bundleID = row.optionalText("bundle_id");
    }
    items.push_back(std::move(item));
  });
  return items;
}

}  // namespace orlune
