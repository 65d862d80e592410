#include "database/repairs/whole_site_item_labels.h"

#include <optional>
#include <string>
#include <vector>

#include "database/repairs/site_names.h"
#include "database/repairs/thing_resolution.h"
#include "database/sql/connection.h"
#include "things/outside_sites.h"

namespace orlune {
namespace {

struct Candidate {
  std::optional<std::int64_t> id;
  std::optional<std::string> identityKey;
  std::optional<std::string> label;
};

// The page keys of the mail site, of which the inbox pages stand for the site.
std::string mailSitePagePattern() { return "page:" + std::string(OutsideSites::kWebMailHost) + "/%"; }

}  // namespace

std::int64_t nameWholeSiteItems(Connection& connection, const ThingResolution& resolution) {
  const SiteNameMap siteNames = loadSiteNames(connection);
  const auto candidates = connection.fetchAll<Candidate>(
      "SELECT id, identity_key, label FROM things\n"
      "WHERE identity_key LIKE ? OR identity_key LIKE ?\nORDER BY id",
      sqlArguments("site:%", mailSitePagePattern()), [](const Row& row) {
        return Candidate{row.optionalInt64("id"), row.optionalText("identity_key"),
                         row.optionalText("label")};
      });
  std::int64_t relabelled = 0;
  for (const auto& thing : candidates) {
    if (!thing.id || !thing.identityKey) continue;
    const auto domain = resolution.wholeSiteDomain(*thing.identityKey);
    if (!domain) continue;
    const std::string label = resolution.siteDisplayName(*domain, siteNames);
    if (thing.label && *thing.label == label) continue;
    connection.run("UPDATE things SET label = ? WHERE id = ?", sqlArguments(label, *thing.id));
    ++relabelled;
  }
  return relabelled;
}

}  // namespace orlune
