#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/records/membership_evidence_method.h"
#include "database/upkeep/stream_ownership.h"

namespace orlune {

class ByteReader;
class ByteWriter;
class Connection;

// Which stream owned a thing during a span of time: every read model
// attributes a block to a stream only through `owner`, and a block without an
// owner counts for no stream.
//
// Loaded once from the membership and evidence tables and the unlink
// constraints, then an immutable value: it may be copied, compared with an
// earlier load and read from any thread. The empty value owns nothing.
class StreamOwnershipSnapshot final : public StreamOwnership {
 public:
  // One way a thing may belong to a stream. Limited to [intervalStart,
  // intervalEnd] (epoch ms, both inclusive) when both bounds are present;
  // a candidate that lacks a bound covers every span.
  struct Candidate {
    std::int64_t streamID = 0;
    MembershipEvidenceMethod method = MembershipEvidenceMethod::anchor;  // lower case = stronger
    std::optional<std::int64_t> intervalStart;
    std::optional<std::int64_t> intervalEnd;
    std::int64_t ts = 0;  // epoch ms of the evidence or of the latest support

    bool operator==(const Candidate&) const = default;
    bool isIntervalLimited() const { return intervalStart.has_value() && intervalEnd.has_value(); }
  };

  using CandidatesByThing = std::unordered_map<std::int64_t, std::vector<Candidate>>;
  using StreamByThing = std::unordered_map<std::int64_t, std::int64_t>;
  using TimeByThing = std::unordered_map<std::int64_t, std::int64_t>;
  // Thing id to stream id to the number of distinct days of its evidence.
  using EvidenceDays = std::unordered_map<std::int64_t, std::unordered_map<std::int64_t, std::int64_t>>;

  StreamOwnershipSnapshot() = default;
  // Works out each thing's fallback stream (none for an unlinked thing).
  StreamOwnershipSnapshot(const CandidatesByThing& candidatesByThing, const EvidenceDays& evidenceDays,
                          const std::unordered_set<std::int64_t>& unlinkedThings,
                          const TimeByThing& unguessedBeforeByThing);

  // Reads the membership tables, their evidence and the unlink constraints
  // on the caller's connection (inside the caller's read or write); throws
  // the database error. Malformed rows are skipped.
  static StreamOwnershipSnapshot load(Connection& db);
  // What `load` reads now, given `base` (loaded or derived earlier) and the
  // things that alone may own otherwise since (streamOwnershipThingsChanged):
  // their rows are read again, every other thing's facts are taken from
  // `base` as they are. Compares with `base` thing by thing over those
  // things only. Throws the database error.
  static StreamOwnershipSnapshot loadChanged(Connection& db, const StreamOwnershipSnapshot& base,
                                             const std::vector<std::int64_t>& things);

  // The stream that owned the thing over [start, end] (both inclusive):
  // among the candidates that cover the span the strongest method, then the
  // evidence time nearest the span, then the smallest stream id; where none
  // covers it the fallback, except before the thing's unguessed-before time.
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t start, std::int64_t end) const;

  // The things one stream owns outright, whatever the time: all candidates
  // name that stream, the thing has no unguessed-before time, and either a
  // candidate is unlimited or the fallback is that stream.
  StreamByThing soleStreamByThing() const;
  // The same for one thing: its sole stream, or none.
  std::optional<std::int64_t> soleStream(std::int64_t thingID) const;

  // The fallback of one thing's candidates: none without candidates or when
  // one is unlimited; otherwise the most evidence days, then the strongest
  // method, then the smallest stream id.
  static std::optional<std::int64_t> fallbackStream(
      const std::vector<Candidate>& candidates, const std::unordered_map<std::int64_t, std::int64_t>& days);

  // The facts the snapshot was built from, rebuilt from its index on every
  // call: slow (a map of every thing), for tests and tools. A thing's
  // candidates keep their order, methods and bounds as given.
  CandidatesByThing candidatesByThing() const;
  StreamByThing fallbackByThing() const;
  TimeByThing unguessedBeforeByThing() const;

  // The same things with the same candidates in the same order, the same
  // fallbacks and the same unguessed-before times, however each was laid out.
  // A copy compares at once, a snapshot derived from the other (loadChanged,
  // up to a few times over) over the things read again since; any other pair
  // thing by thing.
  bool operator==(const StreamOwnershipSnapshot& other) const;

  // The snapshot as bytes, laid out as it is held, for a file that keeps it
  // between runs; readBytes gives back a snapshot that answers every
  // question as this one does (and compares equal to it), or none when the
  // bytes are short or do not describe a well-formed snapshot.
  void writeBytes(ByteWriter& out) const;
  static std::optional<StreamOwnershipSnapshot> readBytes(ByteReader& in);

  // The things `other` may own otherwise than this snapshot does, ascending:
  // those with candidates, a fallback or an unguessed-before time in one of
  // them only or different in the two, except a thing that the same stream
  // owns outright in both (whatever its candidates' times, as when a
  // member's support time moves on). None when there are more than `limit`.
  // With `among`, of those things only (ascending), when no other thing may
  // own otherwise (as for a snapshot derived from this one over them).
  std::optional<std::vector<std::int64_t>> thingsOwnedOtherwise(
      const StreamOwnershipSnapshot& other, std::size_t limit,
      const std::vector<std::int64_t>* among = nullptr) const;

 private:
  // The facts are kept once, laid out for `owner`, which runs once per block
  // of history: an open-addressing table of the things with candidates, each
  // naming its run of candidates in one contiguous array. Streams are named
  // by their index in streams_, the distinct stream ids in ascending order, so
  // that comparing indices compares ids.
  enum OwnerSlotFlag : std::uint8_t {
    kSlotUsed = 1,
    kSlotHasSole = 2,      // stream is the sole stream
    kSlotHasFallback = 4,  // stream is the fallback (the sole stream too when both)
    kSlotHasUnguessedBefore = 8,
  };
  struct OwnerSlot {
    std::int64_t thingID = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t stream = 0;  // 0 when the thing has neither a sole stream nor a fallback
    std::uint8_t flags = 0;
  };
  enum CandidateBound : std::uint8_t { kHasStart = 1, kHasEnd = 2, kBothBounds = 3 };
  struct OwnerCandidate {
    std::int64_t intervalStart = 0;  // 0 when absent
    std::int64_t intervalEnd = 0;    // 0 when absent
    std::int64_t ts = 0;
    std::uint32_t stream = 0;
    MembershipEvidenceMethod method = MembershipEvidenceMethod::anchor;
    std::uint8_t bounds = 0;

    bool operator==(const OwnerCandidate&) const = default;
  };
  void buildOwnerIndex(const CandidatesByThing& candidatesByThing, const EvidenceDays& evidenceDays,
                       const std::unordered_set<std::int64_t>& unlinkedThings);
  // An empty table for `thingCount` things and `candidateCount` candidates
  // over streams_.
  void reserveOwnerIndex(std::size_t thingCount, std::size_t candidateCount);
  OwnerSlot& claimSlot(std::int64_t thingID);
  std::uint32_t streamIndex(std::int64_t stream) const;
  void addThing(std::int64_t thingID, const std::vector<Candidate>& candidates,
                const EvidenceDays& evidenceDays, const std::unordered_set<std::int64_t>& unlinkedThings);
  const OwnerSlot* slotOf(std::int64_t thingID) const;
  // Whether two slots (this one's, `other`'s) hold the same facts.
  bool sameFacts(const OwnerSlot& mine, const StreamOwnershipSnapshot& other, const OwnerSlot& theirs) const;
  // Equality with `other`, which may differ from this one in `things` only.
  bool sameFactsOf(const StreamOwnershipSnapshot& other, const std::vector<std::int64_t>& things) const;
  std::optional<std::int64_t> unguessedBeforeOf(std::int64_t thingID) const;

  std::vector<std::int64_t> streams_;
  std::vector<OwnerSlot> slots_;  // a power of two in size, at most half full
  std::vector<OwnerCandidate> ownerCandidates_;
  std::size_t thingCount_ = 0;
  // Every thing's unguessed-before time, with or without candidates, by thing.
  std::vector<std::pair<std::int64_t, std::int64_t>> unguessedBefore_;
  // Shared by copies only: equal tokens are equal facts. A derived snapshot
  // holds the tokens of the few snapshots it descends from, nearest first,
  // each with the things read again since (ascending).
  struct Ancestor {
    std::shared_ptr<const char> token;
    std::vector<std::int64_t> changedThings;
  };
  std::shared_ptr<const char> token_ = std::make_shared<char>();
  std::vector<Ancestor> ancestors_;
};

}  // namespace orlune
