#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/streams/stream_name_rung.h"

namespace orlune {

class Connection;
class StreamOwnershipSnapshot;

// One stream as the pages list it, with the tracked time attributed to it
// over a range of days. Every operation runs on the caller's connection,
// inside its read or write, and throws the database error.
struct StreamSummary {
  std::int64_t id = 0;
  std::string anchorKey;
  std::string name;
  bool namedByUser = false;  // `named_by` is "user"
  std::optional<std::string> designation;
  std::string status = "active";  // a NULL status reads "active"
  std::int64_t observationDays = 0;
  std::int64_t totalMs = 0;    // 0 where no totals are computed
  std::int64_t itemCount = 0;  // distinct member things
  std::optional<std::string> summaryOverride;
  std::optional<StreamNameRung> nameRung;

  bool operator==(const StreamSummary&) const = default;

  // Each stream's tracked time in the days [fromDay, toDay] (day keys
  // compared as text), every block counted for the stream that owned its
  // thing over its span, by stream id; a stream whose blocks add up to 0 ms
  // may be present.
  struct Totals {
    std::unordered_map<std::int64_t, std::int64_t> byStream;
    // No block was shorter than 0 ms and no sum was held at its limit: the
    // totals of two ranges then add up to those of both together.
    bool additive = true;

    bool operator==(const Totals&) const = default;
    // These and `other`'s, stream by stream, as one read of both ranges adds
    // them up when both are additive.
    void add(const Totals& other);
  };
  static Totals totalsOf(Connection& db, std::string_view fromDay, std::string_view toDay,
                         const StreamOwnershipSnapshot& ownership);

  // The streams with members and more than 0 ms of tracked time in the
  // days [fromDay, toDay] (day keys compared as text), as totalsOf adds them
  // up; by total, largest first, then by id.
  static std::vector<StreamSummary> fetchWithTotals(Connection& db, std::string_view fromDay,
                                                    std::string_view toDay,
                                                    const StreamOwnershipSnapshot& ownership);
  // The same streams with each stream's total of those days given by id
  // (as the query above sums them), for readers that hold the days' blocks.
  static std::vector<StreamSummary> fetchWithTotals(
      Connection& db, const std::unordered_map<std::int64_t, std::int64_t>& totals);
  // The same in two steps, for a reader that reads the streams before it
  // has the totals: every stream with members (with its name rung, no
  // totals), then those of them with more than 0 ms in `totals`, ordered
  // as above.
  static std::vector<StreamSummary> fetchWithMembers(Connection& db);
  // The streams with members among `ids` (with name rungs, no totals), for
  // a reader that gives several ranges' totals to the same streams.
  static std::vector<StreamSummary> fetchWithMembers(Connection& db, const std::vector<std::int64_t>& ids);
  // The same with each stream's member count given (as memberCounts reads
  // them): the streams among `ids` with a count above 0, their rows read
  // without counting their members again.
  static std::vector<StreamSummary> fetchWithMembers(
      Connection& db, const std::vector<std::int64_t>& ids,
      const std::unordered_map<std::int64_t, std::int64_t>& memberCounts);
  // Each of `ids`' number of member things (membership rows), by stream id;
  // a stream without members is absent.
  static std::unordered_map<std::int64_t, std::int64_t> memberCounts(Connection& db,
                                                                     const std::vector<std::int64_t>& ids);
  static std::vector<StreamSummary> withTotals(std::vector<StreamSummary> streams,
                                               const std::unordered_map<std::int64_t, std::int64_t>& totals);
  // Every stream, with or without members, by anchor key; no totals and no
  // name rung.
  static std::map<std::string, StreamSummary> fetchAll(Connection& db);
};

}  // namespace orlune
