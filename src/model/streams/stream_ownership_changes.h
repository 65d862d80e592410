#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orlune {

class Connection;

// Where the stream ownership's inputs stand: their revision
// (stream_ownership_revisions) and the latest logged change that renewed it
// (stream_ownership_changes), read together in one transaction.
struct StreamOwnershipMark {
  std::int64_t revision = 0;
  std::int64_t latestChange = 0;  // 0 while none is logged

  bool operator==(const StreamOwnershipMark&) const = default;

  // None when the revision row is missing or unreadable. Throws the database
  // error.
  static std::optional<StreamOwnershipMark> read(Connection& db);
};

// The things whose ownership may differ between the marks `from` (read
// earlier) and `to` (read now, in the caller's transaction), ascending, each
// once: those named by the changes logged after `from`, when they renew the
// revision in one unbroken chain from `from`'s to `to`'s. None when the chain
// is broken (the log was trimmed past `from`, the revision was renewed
// without a log entry, as an erase does), when a change may concern any
// thing (an unlink pin) or when more than `limit` things changed: then the
// whole ownership is to be read again. Throws the database error.
std::optional<std::vector<std::int64_t>> streamOwnershipThingsChanged(Connection& db,
                                                                      const StreamOwnershipMark& from,
                                                                      const StreamOwnershipMark& to,
                                                                      std::size_t limit);

}  // namespace orlune
