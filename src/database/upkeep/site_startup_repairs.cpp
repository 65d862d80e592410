#include "database/upkeep/site_startup_repairs.h"

#include <set>

#include "database/sql/connection.h"
#include "database/upkeep/block_recategorization.h"

namespace orlune {
namespace {

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool overridden(const std::map<std::string, std::string>& overrides, std::string_view domain) {
  if (overrides.empty()) return false;
  for (const auto& name : siteOverrideLookupNames(domain)) {
    if (overrides.count(name)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> siteOverrideLookupNames(std::string_view domain) {
  std::string name = asciiLower(domain);
  if (name.rfind("www.", 0) == 0) name.erase(0, 4);
  std::vector<std::string> names{name};
  for (auto dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
    names.push_back(name.substr(dot + 1));
  }
  return names;
}

std::vector<std::string> reseedEmptySiteCategories(Connection& connection, const SiteRepairServices& services,
                                                   std::int64_t nowMs, const Calendar& calendar,
                                                   DerivedDayWriters& writers) {
  const auto domains = connection.fetchAll<std::string>(
      "SELECT domain FROM site_identity WHERE category_resolved = 1 AND COALESCE(category, '') = ''", {},
      [](const Row& row) { return row.text("domain"); });
  if (domains.empty()) return {};
  const auto overrides =
      services.siteOverrides ? services.siteOverrides(connection) : std::map<std::string, std::string>{};

  std::set<std::string> touched;
  for (const auto& domain : domains) {
    if (overridden(overrides, domain)) continue;
    const auto category = services.builtInCategory ? services.builtInCategory(domain) : std::nullopt;
    if (!category) continue;
    const std::string rawValue(categoryRawValue(*category));
    connection.run(
        "UPDATE site_identity SET category = ?, category_source = ?, category_resolved = 1 WHERE domain = ?",
        sqlArguments(rawValue, "seed-repair", domain));
    for (auto& day : recategorizeSiteBlocks(connection, domain, rawValue, nowMs, calendar, writers)) {
      touched.insert(std::move(day));
    }
  }
  return {touched.begin(), touched.end()};
}

void retryKnownSiteIcons(Connection& connection, const std::vector<std::string>& knownIconDomains) {
  if (knownIconDomains.empty()) return;
  std::string sql =
      "UPDATE site_identity SET resolved = 0 WHERE resolved = 1 AND icon_path IS NULL AND domain IN (";
  SqlArguments arguments;
  for (std::size_t i = 0; i < knownIconDomains.size(); ++i) {
    sql += i == 0 ? "?" : ",?";
    arguments.push_back(knownIconDomains[i]);
  }
  sql += ")";
  connection.run(sql, arguments);
}

}  // namespace orlune
