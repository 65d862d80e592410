#pragma once

#include "things/site_brands.h"

namespace orlune {

class Connection;

// Site domain → the site's name as learned in site_identity.
using SiteNameMap = EntityResolver::SiteNames;

// The learned names of every site_identity row that has one (empty names
// included). Runs inside the caller's read or write; throws the database error.
SiteNameMap loadSiteNames(Connection& connection);

}  // namespace orlune
