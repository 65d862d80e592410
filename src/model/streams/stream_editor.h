#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/coded_error.h"
#include "model/streams/designation.h"
#include "model/streams/unlink_constraint.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class StreamLinker;
struct StreamEdit;

// Thrown inside a topology edit's write when the relinked model does not
// show what the edit expects, so that the whole write rolls back.
enum class StreamMutationAbort { postconditionFailed };
using StreamMutationAbortError = CodedError<StreamMutationAbort>;

// Applies the user's edits to work streams: renames, summaries,
// designations, merges and unmerges, removals and restores. Every edit is
// stored as a pin so that later relinks respect it; most also append to the
// stream edit log. Each user action is one write transaction: the topology
// edits take the caller's write, the others open their own.
class StreamEditor {
 public:
  struct Candidate {
    std::int64_t id = 0;
    std::string name;
    bool operator==(const Candidate&) const = default;
  };

  // How well a candidate's name matches a query; lower is better.
  enum class MatchRank : int {
    exact = 0,
    prefix = 1,
    wordPrefix = 2,
    needleWord = 3,
    contains = 4,
    subsequence = 5
  };
  static std::optional<MatchRank> matchRankFromRawValue(int raw);

  // Either `undone` with the two stream ids, or stale.
  struct UnmergeResult {
    bool undone = false;
    std::int64_t survivorID = 0;
    std::int64_t restoredID = 0;
    bool operator==(const UnmergeResult&) const = default;
    static UnmergeResult stale() { return {}; }
  };

  // `clock` gives now as epoch milliseconds; `linker` relinks inside a
  // topology edit's write.
  StreamEditor(DatabaseQueue& database, StreamLinker& linker, Calendar calendar,
               std::function<std::int64_t()> clock)
      : database_(database), linker_(linker), calendar_(std::move(calendar)), clock_(std::move(clock)) {}

  // The active streams other than the edited one, by name without case,
  // then id.
  std::vector<Candidate> candidates(std::int64_t streamID) const;

  static std::optional<MatchRank> matchRank(std::string_view name, std::string_view query);
  // The candidates that match the trimmed query, best rank first, then in
  // the user's locale order; every candidate in locale order for a blank
  // query. Stable.
  static std::vector<Candidate> rankCandidates(std::string_view query,
                                               const std::vector<Candidate>& candidates);
  // The first candidate whose trimmed name equals the trimmed query,
  // letter case ignored; none for a blank query.
  static std::optional<Candidate> exactCandidate(std::string_view query,
                                                 const std::vector<Candidate>& candidates);

  // Candidates whose names are folded, split and placed in the locale order
  // once, so that ranking them again for every typed character costs only
  // the matching. rank() gives what rankCandidates gives. Copies share the
  // prepared names; safe to use from several threads.
  class CandidateIndex {
   public:
    CandidateIndex();
    explicit CandidateIndex(std::vector<Candidate> candidates);
    const std::vector<Candidate>& candidates() const;
    std::vector<Candidate> rank(std::string_view query) const;

   private:
    struct Prepared;
    std::shared_ptr<const Prepared> prepared_;
  };

  // False, writing nothing, when the name is blank or the stream does not
  // exist. An unchanged name still writes a pin and an edit.
  bool rename(std::int64_t streamID, std::string_view name) const;
  // A blank text clears the summary.
  void setSummary(std::int64_t streamID, std::string_view text) const;
  // No designation clears it. Writes no stream edit.
  void setDesignation(std::int64_t streamID, std::optional<Designation> designation) const;

  // Inside the caller's write: merges stream `absorbedID` into `targetID`
  // and returns the surviving stream's id; none, writing nothing, when
  // either stream is missing or incomplete. A split the user made earlier
  // between the two anchors gives way to this later decision. Throws
  // StreamMutationAbortError when the relink does not leave exactly one
  // stream carrying the two anchors.
  std::optional<std::int64_t> merge(Connection& db, std::int64_t absorbedID, std::int64_t targetID) const;
  // One write that undoes the merge edit `mergeEditID` which absorbed
  // `absorbedAnchor`; stale when it cannot (then nothing is written).
  UnmergeResult unmerge(std::int64_t mergeEditID, std::string_view absorbedAnchor) const;
  // unmerge inside the caller's write; throws StreamMutationAbortError when
  // the two anchors are not both back as streams.
  UnmergeResult split(Connection& db, std::int64_t mergeEditID, std::string_view absorbedAnchor) const;

  // Inside the caller's write: keeps the thing out of the stream; the id of
  // the unlink pin that does so, none when the stream or thing is missing.
  std::optional<std::int64_t> removeItem(Connection& db, std::int64_t streamID, std::int64_t thingID) const;
  // Inside the caller's write: deletes the removal's unlink pin; false when
  // there was nothing to undo.
  bool restoreItem(Connection& db, std::int64_t pinID) const;

  static void reopenUnlinkConstraints(const std::vector<UnlinkConstraint>& constraints,
                                      std::int64_t mergeEditID, std::int64_t now, Connection& db);
  static void recloseUnlinkConstraints(const StreamEdit& mergeEdit, std::int64_t now, Connection& db);

  // The relink every topology edit ends with, inside its write: relinks,
  // recomputes the days whose ownership changed and stores the linker's
  // fingerprint so the periodic relink does not repeat the work.
  void relinkAfterEdit(Connection& db, std::int64_t now) const;

 private:
  std::int64_t now() const { return clock_(); }

  DatabaseQueue& database_;
  StreamLinker& linker_;
  Calendar calendar_;
  std::function<std::int64_t()> clock_;
};

}  // namespace orlune
