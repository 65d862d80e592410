#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
// epochs raised by one. Runs inside the caller's write; throws the first
// database error and YouProfileMetaFailure (epochOverflow). All or nothing
// with that write.
//
// The pages the erase frees are not overwritten (secure_delete is FAST for
// the erase and set back as it was when it ends): instead the write sets the
// meta key kErasedFreePagesKey, and once it has committed dropErasedFreePages
// (deletion_scrub.h) rebuilds the file without its free pages and removes
// the key. Opening the database does so too, for an erase whose process
// ended first.
EraseOutcome eraseAllData(std::int64_t nowMs, Connection& connection);

// Set by an erase while its freed pages may still hold what it erased.
inline constexpr std::string_view kErasedFreePagesKey = "erasedContentInFreePages";

}  // namespace orlune
