#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orlune {

class Connection;

// What an erase removed that lives outside the database: the avatar paths the
// deleted people rows held and the cached site icons. The caller deletes
// those files once the write has committed (see scrubDeletedContent).
struct EraseOutcome {
  std::vector<std::string> avatarPaths;
  std::vector<std::string> iconPaths;
  bool operator==(const EraseOutcome&) const = default;
};

// Deletes every row of the recorded-content tables, in an order the foreign
// keys accept (drafts first, so their proposals no longer hold the events).
// Runs inside the caller's write; throws the first database error.
void eraseRecordedContent(Connection& connection);

// Empties the database of everything recorded and derived, with the request
// ledger, the sites' names, icons and metadata and the designation
// overrides, keeping settings and coordination rows, and leaves the You profile and the
// stream model as after a fresh start at `nowMs`: one civil-time era of the
// last zone from 0, the adoption and observation instants at now, both You
// epochs raised by one. Freed pages are overwritten because the database
// connection keeps secure_delete on (set when it opens); this changes no
// connection setting. Runs inside the caller's write; throws the first
// database error and YouProfileMetaFailure (epochOverflow). All or nothing
// with that write.
EraseOutcome eraseAllData(std::int64_t nowMs, Connection& connection);

}  // namespace orlune
