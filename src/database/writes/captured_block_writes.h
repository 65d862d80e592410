#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "database/records/block_row.h"
#include "database/writes/database_write_error.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// Cleans credentials out of the links of a captured block. Capture hands in
// the URL sanitiser of the things area.
class CapturedLinkCleaner {
 public:
  virtual ~CapturedLinkCleaner() = default;
  // The address without user name and password (nested addresses cleaned
  // too); nullopt when the text is not an address with a host.
  virtual std::optional<std::string> sanitizedURL(std::string_view url) const = 0;
  // The text with every address-looking run replaced by its cleaned form.
  virtual std::string sanitizeURLsInText(std::string_view text) const = 0;
};

// What the captured-block write needs besides the row.
struct CapturedBlockContext {
  const CapturedLinkCleaner& links;
  Calendar calendar;  // gives the day key of the stored start
};

// The longer report of one captured-block write.
struct CapturedBlockOutcome {
  CapturedBlockWriteResult result;
  std::optional<std::int64_t> blockID;  // the new row, when inserted
  std::optional<std::int64_t> thingID;  // the upserted thing, when inserted
  bool operator==(const CapturedBlockOutcome&) const = default;
};

// The thing a captured block is about, already derived by the things area:
// anchors as their stored text (the things area's one anchor encoder).
struct CapturedThing {
  std::string identityKey;
  std::string label;
  std::string kind;
  std::optional<std::string> anchors;
  std::optional<std::string> projectRoot;
  bool operator==(const CapturedThing&) const = default;
};

// Inserts one closed block inside the caller's write. A stored block is
// never changed by it: the new block takes only time that no stored block
// holds. Usually that means its start moves up to the latest stored end
// (clearing the engagement fields) when it lies before it. After the wall
// clock was set back, stored blocks may lie inside or after the new block's
// span: it then keeps the longest stretch of its span that they leave free
// (the later one of two equal stretches), its engagement fields cleared and
// its counted seconds bounded by what is left. A block shorter than 1,000 ms
// after that is not written; the day key is taken from the stored start and
// the links are cleaned. Throws the database error.
CapturedBlockWriteResult insertCapturedBlock(Connection& connection, const BlockRow& row,
                                             const CapturedBlockContext& context);
CapturedBlockOutcome insertCapturedBlockReporting(Connection& connection, const BlockRow& row,
                                                  const CapturedBlockContext& context);

// Inserts the thing, or updates the row with the same identity key (label and
// kind replaced; anchors and project root replaced only by a present value),
// and returns its id. Throws the database error or
// DatabaseWriteFailure(upsertedThingMissingID).
std::int64_t upsertThing(Connection& connection, std::string_view identityKey, std::string_view label,
                         std::string_view kind, const std::optional<std::string>& anchors,
                         const std::optional<std::string>& projectRoot);

// Closes a captured block in one piece inside the caller's write: the thing
// is upserted only when the block will be written, and the block then points
// at it. Nothing stays when any step throws.
CapturedBlockOutcome recordCapturedBlock(Connection& connection, const BlockRow& row,
                                         const std::optional<CapturedThing>& thing,
                                         const CapturedBlockContext& context);
// The same in one write of its own on the database queue.
CapturedBlockOutcome recordCapturedBlock(DatabaseQueue& database, const BlockRow& row,
                                         const std::optional<CapturedThing>& thing,
                                         const CapturedBlockContext& context);

namespace captured_block_sql {
// The stored blocks a new block may collide with, for query-plan checks.
inline constexpr std::string_view kBlocksEndingAfter =
    "SELECT start_ts, end_ts FROM blocks WHERE end_ts > ? AND +start_ts < ?";
}  // namespace captured_block_sql

// One copy seen through the clipboard, inside the caller's write.
void insertCopyEdge(Connection& connection, std::int64_t ts, std::string_view day, std::string_view fromKey,
                    std::string_view toKey);

}  // namespace orlune
