#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/day/day_things_cache.h"
#include "model/streams/shared_day_list.h"
#include "model/streams/stream_observation_history.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_ownership_changes.h"
#include "model/streams/stream_ownership_source.h"
#include "stores/stream_day_totals_cache.h"
#include "stores/stream_member_count_cache.h"

namespace orlune {

class ByteReader;
class ByteWriter;
class Connection;

// What the day fetches derive from one database's work streams and keep
// between reads (see DatabaseQueue::derivedState): the stream ownership,
// kept while the ownership revision (stream_ownership_revisions) is the one
// it was loaded at, and for each day the streams its blocks were attributed
// to and the things attributed, kept while also the day's block revision
// (block_focus_revisions) is the one they were read at. A stream history up
// to a day then reads only the blocks of the days that changed since,
// instead of every block before the day. What a write transaction reads is
// never kept. Safe from any thread. Other passes over the same file (the
// rollups, the day facts, hold attainment) take the kept ownership from here
// too, in their writes as well: one snapshot serves them all while it holds.
class StreamHistoryCache final : public StreamOwnershipSource {
 public:
  StreamHistoryCache();
  ~StreamHistoryCache() override;
  StreamHistoryCache(const StreamHistoryCache&) = delete;
  StreamHistoryCache& operator=(const StreamHistoryCache&) = delete;

  // StreamOwnershipSnapshot::load on the caller's connection: the kept
  // snapshot while its inputs are unchanged. A new one that owns a few
  // things otherwise (or changes a few members) keeps the days of the
  // others; their days are read again. Throws the database error.
  std::shared_ptr<const StreamOwnershipSnapshot> ownership(Connection& db) override;
  // How many things' rows the last new ownership read (after the changes
  // logged since the kept one), or kOwnershipReadWhole when it was read whole.
  static constexpr std::size_t kOwnershipReadWhole = static_cast<std::size_t>(-1);
  std::size_t thingsReadByLastOwnership() const;
  // How many new ownerships were read (whole or in part) so far.
  std::size_t ownershipsRead() const;

  // StreamObservationHistory::fetchAll(db, upToDay, *ownership), from the
  // kept days when `ownership` is the snapshot kept here (otherwise read as
  // fetchAll reads it); of the streams in `streams` only, when given. The
  // days before upToDay are added up once while they stay unchanged, so a
  // day read again after its own blocks changed costs that day, not the
  // whole history. Throws the database error.
  std::unordered_map<std::int64_t, StreamObservationHistory> history(
      Connection& db, std::string_view upToDay,
      const std::shared_ptr<const StreamOwnershipSnapshot>& ownership,
      const std::vector<std::int64_t>* streams = nullptr);

  // The same, each stream's days as a shared list: the list handed out for
  // a stream by the call before is handed out again while its days are the
  // same, so that what holds and compares the lists (the day store) sees
  // them equal at once, and the days are not copied again.
  struct SharedObservationHistory {
    SharedDayList days;  // each once, newest first
    std::int64_t itemCount = 0;
    bool operator==(const SharedObservationHistory&) const = default;
  };
  std::unordered_map<std::int64_t, SharedObservationHistory> sharedHistory(
      Connection& db, std::string_view upToDay,
      const std::shared_ptr<const StreamOwnershipSnapshot>& ownership,
      const std::vector<std::int64_t>* streams = nullptr);

  // Brings what is kept up to date for the days up to `upToDay`, as
  // history() does, without adding the days up.
  void prepare(Connection& db, std::string_view upToDay,
               const std::shared_ptr<const StreamOwnershipSnapshot>& ownership);

  // The days' stream totals kept beside their attributions, for the reads
  // of a week's totals under the ownership kept here.
  StreamDayTotalsCache& dayTotals() { return dayTotals_; }
  // The streams' member counts kept under the ownership kept here.
  StreamMemberCountCache& memberCounts() { return memberCounts_; }
  // The rows of the things of the days read, kept while the things are
  // unchanged.
  DayThingsCache& dayThings() { return dayThings_; }

  void clear();

  // What is kept, as bytes for a file that keeps it between runs
  // (StreamHistoryFile): the ownership with its mark, and each day's
  // attributions with the day's revision. Nothing when no ownership is kept.
  bool writeKept(ByteWriter& out) const;
  // Takes in what writeKept wrote, when nothing is kept yet; false (and
  // nothing taken) when something is, or when the bytes are short or
  // malformed. Nothing is trusted beyond the revisions it was read at: the
  // next read compares the ownership's mark and every day's revision with
  // the database's, as it does with what this process read itself, and
  // reads again whatever changed.
  bool restoreKept(ByteReader& in);
  // Whether no ownership is kept (nor anything read under one).
  bool keepsNothing() const;
  // How many days' attributions are kept.
  std::size_t dayCount() const;
  // How many kept days the last history() added up (the day itself and the
  // days before it that it could not take from the reads before).
  std::size_t daysAddedUp() const;

 private:
  struct State;
  // Brings the days up to `upToDay` up to date; false when they cannot be
  // kept (another ownership, a write transaction, an unreadable revision).
  // Called with mutex_ held; fills `revisions` with the days' revisions.
  bool refresh(Connection& db, std::string_view upToDay,
               const std::shared_ptr<const StreamOwnershipSnapshot>& ownership,
               std::vector<std::pair<std::string, std::int64_t>>& revisions);
  // Copies state_'s ownership and its revision for ownership(); called
  // with mutex_ held.
  void keepOwnership();
  mutable std::mutex mutex_;
  std::unique_ptr<State> state_;
  // state_'s ownership and its mark, under a lock of their own: a day read
  // asks for them while another read holds mutex_ for a whole history.
  std::mutex ownershipMutex_;
  std::shared_ptr<const StreamOwnershipSnapshot> keptOwnership_;
  StreamOwnershipMark keptOwnershipMark_;
  // The revision whose ownership a read is loading, to be kept; the reads
  // of the same revision wait for it.
  std::optional<std::int64_t> loadingRevision_;
  std::condition_variable ownershipLoaded_;
  std::atomic<std::size_t> lastThingsRead_{kOwnershipReadWhole};
  std::atomic<std::size_t> ownershipsRead_{0};
  StreamDayTotalsCache dayTotals_;
  StreamMemberCountCache memberCounts_;
  DayThingsCache dayThings_;
};

}  // namespace orlune
