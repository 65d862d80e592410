#include "database/repairs/site_names.h"

#include "database/sql/connection.h"

namespace orlune {

SiteNameMap loadSiteNames(Connection& connection) {
  SiteNameMap names;
  connection.forEach("SELECT domain, name FROM site_identity WHERE name IS NOT NULL", {},
                     [&](const Row& row) {
                       auto domain = row.optionalText("domain");
                       auto name = row.optionalText("name");
                       if (!domain || !name) return;
                       names[std::move(*domain)] = std::move(*name);
                     });
  return names;
}

}  // namespace orlune
