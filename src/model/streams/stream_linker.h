#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class DerivedDayRefresh;
class ModelUpdateScheduler;
class ReadConnectionPool;
class RefusedEvidenceLog;
class StreamAttributionMerger;
class StreamOwnershipSource;

// Brings the You-profile facts of the days back in line with the ownership,
// inside the caller's write; leaves the days' summaries alone. Throws the
// database error.
class ProfileDayRefresh {
 public:
  virtual ~ProfileDayRefresh() = default;
  virtual void refreshDays(const std::vector<std::string>& days, std::int64_t nowMs, const Calendar& calendar,
                           const StreamOwnershipSnapshot& ownership, Connection& connection) = 0;
};

// Through the database upkeep's derived-day invalidation, which re-derives
// the facts of the days that have them.
class DerivedDayProfileRefresh final : public ProfileDayRefresh {
 public:
  explicit DerivedDayProfileRefresh(DerivedDayRefresh& derivedDays) : derivedDays_(derivedDays) {}
  void refreshDays(const std::vector<std::string>& days, std::int64_t nowMs, const Calendar& calendar,
                   const StreamOwnershipSnapshot& ownership, Connection& connection) override;

 private:
  DerivedDayRefresh& derivedDays_;
};

// Turns the recorded history and the user's topology pins into work streams:
// `streams`, `stream_membership` and `stream_membership_evidence`. A relink
// runs every linking pass in a fixed order inside the caller's write; the
// input fingerprint and the dirty flag that triggers raise tell the
// maintenance whether anything the linker reads has changed since.
class StreamLinker {
 public:
  // What the fingerprint is made of.
  struct Inputs {
    bool inputsDirty = false;
    std::int64_t blockCount = 0;
    std::int64_t maxBlockID = 0;
    std::int64_t thingCount = 0;
    std::int64_t maxThingID = 0;
    std::int64_t copyEdgeCount = 0;
    std::int64_t maxCopyEdgeID = 0;
    std::int64_t topologyPinCount = 0;
    std::int64_t maxTopologyPinID = 0;
    bool operator==(const Inputs&) const = default;

    // "8:" then the dirty flag ("1" or "0") and the eight counters, each
    // after a ":".
    std::string fingerprint() const;
  };

  // The relink's own view of ownership: before and after, and the days
  // whose blocks changed owner between the two.
  struct Outcome {
    StreamOwnershipSnapshot before;
    StreamOwnershipSnapshot after;
    std::set<std::string> changedDays;
  };

  struct Dependencies {
    StreamAttributionMerger& attributions;
    ProfileDayRefresh& profileDays;
    ModelUpdateScheduler& scheduler;
    RefusedEvidenceLog* refusedEvidence = nullptr;  // optional
    // Optional: read connections beside the writer. With them the
    // maintenance step runs its change test and loads the relink's inputs
    // there, so an unchanged model never takes the writer and a relink
    // holds it only for the linking itself.
    ReadConnectionPool* readers = nullptr;
    // Optional: where the days an incremental relink queued take the
    // stored ownership from (the readers' kept one).
    StreamOwnershipSource* ownership = nullptr;
    // Optional: asked before each batch of those days; false leaves the
    // rest queued for the next pass (a quit).
    std::function<bool()> keepGoing;
  };

  using Relink = std::function<void(Connection& db, std::int64_t now, const Calendar& calendar)>;

  // Where a relink works out again what depends on the owners of the days
  // whose blocks changed owner. Both forms link the same streams from the
  // same inputs, write only the rows that differ, and leave the same rows
  // once their days are worked out.
  enum class Form {
    // Inside the relink's own write: the editor's and the re-derivation's
    // relinks.
    full,
    // Queued (queueReownedDays) for refreshReownedDays to work off in writes
    // of their own afterwards: the maintenance relink after recording, which
    // would otherwise hold the writer for the whole history's worth of days.
    incremental,
  };

  StreamLinker(DatabaseQueue& database, Calendar calendar, std::function<std::int64_t()> clock,
               Dependencies dependencies)
      : database_(database),
        calendar_(std::move(calendar)),
        clock_(std::move(clock)),
        dependencies_(dependencies) {}

  // One query of eight scalar subqueries and the dirty flag. Throws the
  // database error.
  static Inputs loadInputs(Connection& db);
  // Stores the fingerprint of the inputs as they are now, after deleting
  // the dirty flag: what every completed relink ends with.
  static void storeFingerprint(Connection& db);
  // Inside the caller's write: unless the stored fingerprint equals the
  // current one, runs relink, deletes the dirty flag and stores the new
  // fingerprint. True when it relinked. Throws what the queries or relink
  // throw (nothing of the two meta keys is then changed).
  static bool relinkIfInputsChanged(Connection& db, std::int64_t now, const Calendar& calendar,
                                    const Relink& relink);

  // The full relink, inside the caller's write; its last step re-derives
  // the You-profile facts of the days whose ownership changed. Throws the
  // database's and the evidence check's errors.
  Outcome relink(Connection& db, std::int64_t now, const Calendar& calendar);
  // The same with the three inputs loaded beforehand; they must be what the
  // caller's connection holds now (loaded inside this transaction, or read
  // elsewhere with nothing committed since).
  Outcome relink(Connection& db, std::int64_t now, const Calendar& calendar, linker::LinkerInputs inputs);
  // The relink of the given form; an incremental relink leaves the days'
  // You-profile facts to the queue.
  Outcome relink(Connection& db, std::int64_t now, const Calendar& calendar, linker::LinkerInputs inputs,
                 Form form);
  // The relink the maintenance runs: relinks, recomputes the days whose
  // ownership changed and, when there are any, counts a craft evidence
  // change.
  void relinkAndRecomputeChangedDays(Connection& db, std::int64_t now, const Calendar& calendar);
  void relinkAndRecomputeChangedDays(Connection& db, std::int64_t now, const Calendar& calendar,
                                     linker::LinkerInputs inputs);
  // The incremental relink: relinks, queues the days whose ownership changed
  // and, when there are any, counts a craft evidence change.
  void relinkAndQueueChangedDays(Connection& db, std::int64_t now, const Calendar& calendar);
  // The maintenance step: one write that relinks when the inputs changed.
  // True when it relinked; the relink is incremental, and the days it (or
  // an earlier pass) queued are worked off afterwards, in writes of their
  // own. Throws the first error (the write then rolls
  // back). With read connections, the change test and the inputs come from
  // one read there first: no write at all when nothing changed, and inside
  // the write the change test runs and the inputs are loaded again only when
  // something was committed since that read.
  bool relinkIfInputsChanged();
  // How many of those relinks found the inputs the reads beside the writer
  // had loaded stale (a commit since may have changed them) and loaded them
  // again on the writer. Asked on the thread that runs the relinks.
  std::size_t staleReads() const { return staleReads_; }

  // What tells, on the writer's connection, whether anything was committed
  // between two looks: SQLite's data version (commits by other connections)
  // and the connection's own count of changed rows.
  struct CommitToken {
    std::int64_t dataVersion = 0;
    std::int64_t ownChanges = 0;
    bool operator==(const CommitToken&) const = default;
  };
  static CommitToken commitToken(Connection& db);
  // Whether what reads beside the writer loaded after `before` (using the
  // tables `used`) is what the writer would load at `now`, given the tables
  // this queue's commits wrote in between: nothing committed, or only this
  // queue and never to a table used.
  static bool readStillHolds(const CommitToken& before, const CommitToken& now,
                             const std::set<std::string>& used, const std::set<std::string>& written);

 private:
  bool relinkIfInputsChangedOnce();
  // Works off the days incremental relinks queued.
  void refreshQueuedDays();
  // The relink with the ownership as it stood before it read beforehand
  // (with the inputs, and under the same condition).
  Outcome relink(Connection& db, std::int64_t now, const Calendar& calendar, linker::LinkerInputs inputs,
                 std::optional<StreamOwnershipSnapshot> before, Form form);
  // The linking itself: the streams, their evidence, memberships and names
  // worked out from the inputs and written where they differ. Lets go of
  // what of the inputs only the linking uses.
  void link(Connection& db, std::int64_t now, linker::LinkerInputs& inputs);
  void relinkAndRecomputeChangedDays(Connection& db, std::int64_t now, const Calendar& calendar,
                                     linker::LinkerInputs inputs,
                                     std::optional<StreamOwnershipSnapshot> before);
  void relinkAndQueueChangedDays(Connection& db, std::int64_t now, const Calendar& calendar,
                                 linker::LinkerInputs inputs, std::optional<StreamOwnershipSnapshot> before);

  DatabaseQueue& database_;
  Calendar calendar_;
  std::function<std::int64_t()> clock_;
  Dependencies dependencies_;
  std::size_t staleReads_ = 0;
};

}  // namespace orlune
