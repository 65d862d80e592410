#include "things/category_mapping.h"

#include <array>

#include "base/ascii_text.h"
#include "base/unicode_text.h"
#include "things/application_aliases.h"
#include "things/application_categories.h"
#include "things/browser_bundle_ids.h"
#include "things/legacy_category_names.h"
#include "things/outside_sites.h"
#include "things/url_components.h"

namespace orlune {
namespace {

// Lower-case (root locale); plain ASCII stays on a fast path.
std::string lowerMappingText(std::string_view text) {
  if (!isAsciiText(text)) return toLowercase(text);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string trimmedLowered(std::string_view text) {
  if (isAsciiText(text)) {
    std::size_t b = 0;
    std::size_t e = text.size();
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    return lowerMappingText(text.substr(b, e - b));
  }
  return toLowercase(trimWhitespaceAndNewlines(text));
}

const Category* find(const CategoryMap& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

bool hasSegment(std::string_view path, std::string_view name) {
  std::size_t pos = 0;
  while ((pos = path.find(name, pos)) != std::string_view::npos) {
    const std::size_t end = pos + name.size();
    if (end == path.size() || path[end] == '/') return true;
    ++pos;
  }
  return false;
}

}  // namespace

std::string normalizedSiteDomain(std::string_view domain) {
  std::string out = lowerMappingText(domain);
  if (out.starts_with("www.")) out.erase(0, 4);
  return out;
}

CategoryMapping CategoryMapping::withOverrides(const CategoryMapping& normalizedOverrides) {
  CategoryMapping out;
  out.apps = builtInAppCategories();
  for (const auto& [key, category] : normalizedOverrides.apps) out.apps[key] = category;
  out.sites = normalizedOverrides.sites;
  return out;
}

CategoryMap CategoryMapping::normalizedOverrides(const std::map<std::string, std::string>& raw) {
  CategoryMap out;
  for (const auto& [rawKey, rawValue] : raw) {
    std::string key = trimmedLowered(rawKey);
    if (key.empty()) continue;
    std::optional<Category> category = categoryFromRawValue(rawValue);
    if (!category) category = legacyCategory(rawValue);
    if (!category) continue;
    out[std::move(key)] = *category;
  }
  return out;
}

std::optional<Category> CategoryMapping::siteOverride(std::string_view domain, const CategoryMap& sites) {
  if (sites.empty()) return std::nullopt;
  std::string current = normalizedSiteDomain(domain);
  while (true) {
    if (const Category* hit = find(sites, current)) return *hit;
    const std::size_t dot = current.find('.');
    if (dot == std::string::npos) return std::nullopt;
    current.erase(0, dot + 1);
    if (current.find('.') == std::string::npos) {
      if (const Category* hit = find(sites, current)) return *hit;
      return std::nullopt;
    }
  }
}

std::optional<Category> CategoryMapping::applicationCategory(std::string_view appName,
                                                             std::string_view bundleID) const {
  if (const Category* hit = find(apps, trimmedLowered(bundleID))) return *hit;
  if (const Category* hit = find(apps, std::string(bundleID))) return *hit;
  // A Linux id of a cross-platform application reaches that application's rows.
  const std::string tableID = tableApplicationID(bundleID);
  if (tableID != bundleID) {
    if (const Category* hit = find(apps, trimmedLowered(tableID))) return *hit;
    if (const Category* hit = find(apps, tableID)) return *hit;
  }
  if (const Category* hit = find(apps, trimmedLowered(appName))) return *hit;
  return std::nullopt;
}

Category CategoryMapping::category(std::string_view appName, std::string_view bundleID,
                                   const std::optional<std::string>& siteDomain,
                                   const std::optional<std::string>& url,
                                   const std::optional<std::string>& appPath,
                                   const SiteCategoryFunction& siteCategory) const {
  const bool browser = isBrowserBundleID(bundleID);
  if (!browser) {
    if (auto hit = applicationCategory(appName, bundleID)) return *hit;
    if (appPath) {
      if (auto hit = appStoreCategory(*appPath)) return *hit;
    }
  }
  if (siteDomain) {
    const std::string domain = normalizedSiteDomain(*siteDomain);
    if (OutsideSites::isCodeHostDomain(domain)) return codeHostPageCategory(url);
    if (auto hit = siteOverride(domain, sites)) return *hit;
    if (siteCategory) {
      if (auto hit = siteCategory(domain)) return *hit;
    }
    return Category::other;
  }
  return browser ? Category::webBrowsing : Category::other;
}

Category codeHostPageCategory(const std::optional<std::string>& url) {
  if (!url) return Category::development;
  const std::optional<UrlComponents> parts = parseUrl(*url);
  if (!parts || parts->scheme.empty()) return Category::development;
  const std::string path = lowerMappingText(parts->decodedPath().value_or(parts->percentEncodedPath));
  for (std::string_view segment :
       {std::string_view("/issues"), std::string_view("/projects"), std::string_view("/milestones")}) {
    if (hasSegment(path, segment)) return Category::projectManagement;
  }
  return Category::development;
}

}  // namespace orlune
