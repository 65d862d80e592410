#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "database/records/block.h"
#include "model/planning/hold_outcome.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

class Connection;
class StreamOwnershipSource;
struct EventRow;

// Measures focus holds against the recorded blocks of their day and keeps
// one `hold_attainment` row per measured hold. Every operation runs on the
// connection of a write its caller opened (it never opens a transaction)
// and throws the database's errors, so the caller's write rolls back whole.
struct HoldAttainmentUpdater {
  // What every day of a batch shares; loaded once per batch.
  struct Context {
    // Every stream's anchor key, plus each key's hyphen-free form.
    std::map<std::string, std::int64_t> streamsByAnchor;
    // Streams not designated "personal" (undesignated ones included).
    std::unordered_set<std::int64_t> workStreamIDs;
    // Shared with the other readers of the file while unchanged; never null.
    std::shared_ptr<const StreamOwnershipSnapshot> ownership =
        std::make_shared<const StreamOwnershipSnapshot>();
    std::map<std::string, HoldOverride> overrides;  // by event key

    // Field by field, the ownership by its value.
    bool operator==(const Context& other) const;
  };

  // Whether a calendar event counts as a focus hold, and what for.
  struct HoldDecision {
    bool isHold = false;
    std::optional<std::int64_t> intendedStreamID;
    bool operator==(const HoldDecision&) const = default;
  };

  // Loaders. An exact anchor key wins over a hyphen-free form; among equal
  // hyphen-free forms the smallest stream id wins.
  static std::map<std::string, std::int64_t> streamsByAnchor(Connection& db);
  static std::unordered_set<std::int64_t> workStreamIDs(Connection& db);
  // The newest pin per event key wins; a pin whose payload is not a
  // non-empty JSON object of strings with "eventKey", or whose stream is not
  // an integer, is skipped.
  static std::map<std::string, HoldOverride> holdOverrides(Connection& db);
  static std::vector<HoldMeetingSpan> meetingSpans(Connection& db, std::string_view day);
  // The ownership comes from `ownership` (loaded anew without one).
  static Context loadContext(Connection& db, StreamOwnershipSource* ownership = nullptr);

  // The decision for one event: an override decides alone; otherwise a
  // free or tentative event, one the user organised with fewer than two
  // attendees, or one whose anchors name a stream is a hold. Pure.
  static HoldDecision holdDecision(const EventRow& event, const Context& context);

  // The outcome of the window [start, end) with the day's blocks and
  // meetings; the span of the hold's own event never counts as an overrun.
  static HoldOutcome computeOutcome(std::int64_t start, std::int64_t end,
                                    std::optional<std::int64_t> intendedStreamID,
                                    const std::vector<Block>& blocks,
                                    const StreamOwnershipSnapshot& ownership,
                                    const std::unordered_set<std::int64_t>& workStreamIDs,
                                    const std::vector<HoldMeetingSpan>& meetingSpans,
                                    std::optional<std::int64_t> ownEventID);

  // Measures every timed, live event of the day that has ended by now:
  // upserts the row of a hold (touching it only when a measured value
  // differs) and deletes the row of an event that is no longer one. Loads a
  // context when none is given, its ownership from `ownership`. True when a
  // row was inserted, changed or deleted.
  static bool updateDay(std::string_view day, const std::vector<Block>& blocks, std::int64_t now,
                        Connection& db, const Context* context = nullptr,
                        StreamOwnershipSource* ownership = nullptr);

  // Re-measures the day's rows whose event is gone or no longer active,
  // keeping their plan columns. True when a row changed.
  static bool refreshDetachedOutcomes(std::string_view day, const std::vector<Block>& blocks,
                                      std::int64_t now, Connection& db,
                                      const std::unordered_set<std::int64_t>& workStreamIDs,
                                      const StreamOwnershipSnapshot& ownership);

  // Turns the day's pending attainment seeds into settled rows (unless the
  // hold already has one) and marks every pending seed finalized. Returns
  // the number of rows inserted; loads nothing else when no seed is pending.
  // The ownership comes from `ownership` (loaded anew without one).
  static std::int64_t finalizeSeeds(std::string_view day, const std::vector<Block>& blocks, std::int64_t now,
                                    Connection& db, StreamOwnershipSource* ownership = nullptr);
};

}  // namespace orlune
