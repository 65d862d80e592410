#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "database/records/day_event.h"
#include "database/records/meeting_span.h"
#include "database/upkeep/derived_day_services.h"
#include "model/day/day_rollup_row.h"
#include "model/day/stream_ownership_reader.h"

namespace orlune {

// The span of one meeting, or of several merged ones; end ≥ start.
struct MeetingInterval {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const MeetingInterval&) const = default;
};

// Recomputes one day's `day_rollups` row from scratch and stores it, inside
// the caller's write. The work-stream model answers ownership questions and
// the You profile derives the facts of a day that is over.
class OrluneDayRollupWriter final : public DayRollupWriter {
 public:
  OrluneDayRollupWriter(const StreamOwnershipReader& streams, YouProfileDayFactWriter& dayFacts)
      : streams_(streams), dayFacts_(dayFacts) {}

  // Blocks in start order as DayBlockReads::fetchDay gives them. Without an
  // ownership the writer loads one. True when no row was stored before or
  // the stored one differs in more than observed, credited and uncredited
  // time and the finalisation instant. Throws the database error.
  bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                   std::int64_t nowMs, const Calendar& calendar, const StreamOwnership* ownership) override;

  // The same for many days: while the calling thread reads the next days'
  // inputs and writes the finished rows in day order, the blocks are formed
  // and the rows computed on a few other threads. The ownership is loaded
  // once when absent.
  void writeRollups(Connection& connection, const std::vector<std::string>& days,
                    const std::function<DayBlocksFormer(const std::string&)>& readBlocks, std::int64_t nowMs,
                    const Calendar& calendar, const StreamOwnership* ownership) override;

  // Fills the credit columns of a stored row that lacks them, when the row's
  // total still matches its blocks; true when the row was updated.
  bool fillCreditedMs(Connection& connection, const std::string& day, const StreamOwnership& ownership);
  void updateCreditedMs(Connection& connection, const std::string& day,
                        const StreamOwnership& ownership) override {
    fillCreditedMs(connection, day, ownership);
  }

  bool rewritesDayFacts(Connection& connection, const std::string& day, std::int64_t nowMs,
                        const Calendar& calendar) override;

  // The row of the day as computed now. Pure.
  DayRollupRow computeRow(const std::string& day, const std::vector<Block>& blocks,
                          const std::vector<MeetingSpan>& spans, const std::vector<DayEvent>& events,
                          const StreamOwnership& ownership,
                          std::optional<std::int64_t> observationRecordSince, std::int64_t nowMs,
                          const Calendar& calendar) const;

  // Time of the blocks whose thing belongs to a stream over the block's span.
  std::int64_t creditedMs(const std::vector<Block>& blocks, const StreamOwnership& ownership) const;
  // The at most five streams with the most time: nullopt when no block has a
  // thing, "[]" when none of them is owned.
  std::optional<std::string> topStreamsJSON(const std::vector<Block>& blocks,
                                            const StreamOwnership& ownership) const;

  const StreamOwnershipReader& streams() const { return streams_; }

  // The longest meeting-free stretch between first and last; nullopt when
  // either is absent or last < first.
  static std::optional<std::int64_t> longestClearGap(std::optional<std::int64_t> first,
                                                     std::optional<std::int64_t> last,
                                                     const std::vector<MeetingInterval>& intervals);
  static std::vector<MeetingInterval> meetingIntervals(const std::vector<MeetingSpan>& spans);
  // Sorted stably by start, overlapping and touching intervals merged.
  static std::vector<MeetingInterval> mergeMeetingIntervals(std::vector<MeetingInterval> intervals);
  // The day's meeting spans of every source, by start.
  static std::vector<MeetingSpan> fetchMeetingSpans(std::string_view day, Connection& connection);
  // Compact, keys sorted; nullopt when the value cannot be encoded.
  static std::optional<std::string> encodeJSON(const nlohmann::json& value);

 private:
  // What computeRow reads of one day besides its blocks.
  struct DayInputs {
    std::vector<MeetingSpan> spans;
    std::vector<DayEvent> events;
    std::optional<std::int64_t> observationRecordSince;
  };
  static DayInputs readDayInputs(Connection& connection, const std::string& day);
  // Stores the row, then the day's You-profile facts when the day is over.
  void storeRollup(Connection& connection, const DayRollupRow& row, std::int64_t nowMs,
                   const Calendar& calendar, const StreamOwnership* ownership);

  const StreamOwnershipReader& streams_;
  YouProfileDayFactWriter& dayFacts_;
};

}  // namespace orlune
