#pragma once

#include <string>
#include <vector>

#include "database/records/browser_identity_backfill_report.h"

namespace orlune {

class Connection;
class ThingResolution;

// Brings the things whose identity keys begin with one of the prefixes in line
// with the keys the resolver gives browser activity now: every block with a
// URL is resolved again (with the learned site names) and the thing is
// re-keyed, merged into the thing holding its new key, or split across several
// things so that each block belongs to the thing of its key. Changed things
// lose their memberships and membership evidence, copy edges follow a single
// new key (and are deleted with a split key nobody holds any more), and the
// summaries of the touched days are deleted.
//
// Runs on the caller's connection inside its transaction and throws the first
// database error; std::invalid_argument for an empty prefix list.
BrowserIdentityBackfillReport backfillBrowserIdentities(Connection& connection,
                                                        const std::vector<std::string>& prefixes,
                                                        const ThingResolution& resolution);

}  // namespace orlune
