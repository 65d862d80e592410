#include "things/site_brands.h"

#include <array>

#include "things/outside_sites.h"

namespace orlune::EntityResolver {
namespace {

constexpr std::array<SiteBrand, 26> kBrands = {{
    {"claude.ai", "Claude"},
    {"chatgpt.com", "ChatGPT"},
    {"chat.openai.com", "ChatGPT"},
    {"github.com", "GitHub"},
    {"notion.so", "Notion"},
    {"mail.google.com", "Gmail"},
    {"calendar.google.com", "Google Calendar"},
    {"drive.google.com", "Google Drive"},
    {"docs.google.com", "Google Docs"},
    {"figma.com", "Figma"},
    {"linear.app", "Linear"},
    {"youtube.com", "YouTube"},
    {"x.com", "X"},
    {"twitter.com", "X"},
    {"reddit.com", "Reddit"},
    {"stackoverflow.com", "Stack Overflow"},
    {"slack.com", "Slack"},
    {"asana.com", "Asana"},
    {"trello.com", "Trello"},
    {"wikipedia.org", "Wikipedia"},
    {"gitlab.com", "GitLab"},
    {"bitbucket.org", "Bitbucket"},
    {"amazon.com", "Amazon"},
    {"netflix.com", "Netflix"},
    {"spotify.com", "Spotify"},
    {"medium.com", "Medium"},
}};

}  // namespace

std::span<const SiteBrand> siteBrands() { return kBrands; }

const std::unordered_set<std::string_view>& siteBrandNames() {
  static const std::unordered_set<std::string_view> names = [] {
    std::unordered_set<std::string_view> out;
    for (const SiteBrand& brand : kBrands) out.insert(brand.displayName);
    return out;
  }();
  return names;
}

std::string siteDisplayName(std::string_view domain, const SiteNames& siteNames) {
  for (const SiteBrand& brand : kBrands) {
    if (hostIsDomainOrSubdomain(domain, brand.domain)) return std::string(brand.displayName);
  }
  if (!siteNames.empty()) {
    if (const auto it = siteNames.find(std::string(domain)); it != siteNames.end()) return it->second;
  }
  return std::string(domain);
}

std::optional<std::string> brandDomain(std::string_view displayName) {
  for (const SiteBrand& brand : kBrands) {
    if (brand.displayName == displayName) return std::string(brand.domain);
  }
  return std::nullopt;
}

}  // namespace orlune::EntityResolver
