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
class Logger;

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

// A stored end further ahead of "now" than this is treated as a clock that
// was wrong when it was written: the truncation ignores it, so one bad block
// cannot swallow every later one, and the same write clamps it (see
// insertCapturedBlock), so no second is counted twice.
inline constexpr std::int64_t kFutureBlockEndToleranceMs = 60'000;

// What the captured-block write needs besides the row.
struct CapturedBlockContext {
  const CapturedLinkCleaner& links;
  Calendar calendar;               // gives the day key of the stored start
  std::int64_t nowMs;              // the writer's wall clock
  const Logger* logger = nullptr;  // told once when stored future ends are clamped
  // The first block recorded after the wall clock was set back: whatever is
  // stored after its start was recorded under the old time. Those blocks are
  // cut back to its start (emptied where they begin after it) before the
  // write, so the block is stored whole instead of being cut against them.
  bool restartsTimeLine = false;
};

// The longer report of one captured-block write.
struct CapturedBlockOutcome {
  CapturedBlockWriteResult result;
  std::optional<std::int64_t> blockID;  // the new row, when inserted
  std::optional<std::int64_t> thingID;  // the upserted thing, when inserted
  // A stored end beyond now + tolerance was ignored when truncating: the
  // clock was set back since it was written (worth a log line).
  bool ignoredFutureEnd = false;
  // The stored blocks whose future end this write clamped (or that a block
  // restarting the time line cut back).
  std::int64_t clampedFutureBlocks = 0;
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

// Inserts one closed block inside the caller's write. The start moves up to
// the latest stored end (clearing the engagement fields) when it lies before
// it; a block shorter than 1,000 ms after that is not written; the day key is
// taken from the stored start and the links are cleaned. Stored ends beyond
// nowMs + kFutureBlockEndToleranceMs are ignored by the truncation and clamped
// in the same write to the new block's (truncated) start, or to their own
// start when they begin after it, so they never overlap the blocks recorded
// from now on; the clamp is logged once. Throws the database error.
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

// One copy seen through the clipboard, inside the caller's write.
void insertCopyEdge(Connection& connection, std::int64_t ts, std::string_view day, std::string_view fromKey,
                    std::string_view toKey);

}  // namespace orlune
