#include "model/streams/stream_ownership.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "base/json_text.h"
#include "database/sql/connection.h"
#include "model/streams/unlink_constraint.h"

namespace orlune {

namespace {

using OwnershipCandidate = StreamOwnershipSnapshot::Candidate;

// An integer column read positionally; none for NULL or a value of another
// storage class (such a row is skipped or read with its default).
std::optional<std::int64_t> ownershipInteger(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  return std::nullopt;
}

std::optional<std::string> ownershipText(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return std::nullopt;
}

int ownershipRank(MembershipEvidenceMethod method) { return static_cast<int>(method); }

// How far the evidence time lies from the span; 0 inside it. Unsigned, so
// that no pair of 64-bit times overflows.
std::uint64_t ownershipDistance(std::int64_t ts, std::int64_t start, std::int64_t end) {
  if (ts < start) return static_cast<std::uint64_t>(start) - static_cast<std::uint64_t>(ts);
  if (ts > end) return static_cast<std::uint64_t>(ts) - static_cast<std::uint64_t>(end);
  return 0;
}

// How many snapshots a derived one compares with over the things read again
// since: the readers of one file may each take a new revision before the
// day store compares the one it shows with the one it reads next.
constexpr std::size_t kOwnershipAncestorsKept = 8;

// Slot of a thing id in a table of mask + 1 slots (Fibonacci hashing).
std::size_t ownerSlotHash(std::int64_t thingID, std::size_t mask) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(thingID) * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

// The stream that owns a thing outright: all candidates name it, the thing
// has no unguessed-before time, and a candidate is unlimited or the
// fallback is that stream.
std::optional<std::int64_t> soleStreamOfThing(
    const std::vector<StreamOwnershipSnapshot::Candidate>& candidates, bool hasUnguessedBefore,
    std::optional<std::int64_t> fallback) {
  if (candidates.empty() || hasUnguessedBefore) return std::nullopt;
  const std::int64_t stream = candidates.front().streamID;
  bool someUnlimited = false;
  for (const auto& candidate : candidates) {
    if (candidate.streamID != stream) return std::nullopt;
    someUnlimited = someUnlimited || !candidate.isIntervalLimited();
  }
  if (someUnlimited || fallback == stream) return stream;
  return std::nullopt;
}

struct OwnershipPairHash {
  std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& pair) const {
    return std::hash<std::int64_t>{}(pair.first * 1'000'003 + pair.second);
  }
};

struct UnlinkState {
  std::unordered_set<std::int64_t> unlinkedThings;
  StreamOwnershipSnapshot::TimeByThing unguessedBeforeByThing;
};

// Open constraints unlink their thing; reopened ones make it unguessed
// before the latest reopening. Thing keys are resolved in one statement
// that takes them as one JSON array, however many there are.
UnlinkState loadUnlinkState(Connection& db) {
  UnlinkState state;
  const std::vector<UnlinkConstraint> constraints = UnlinkConstraint::fetchAll(db);
  if (constraints.empty()) return state;
  std::unordered_set<std::string> seen;
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  for (const UnlinkConstraint& constraint : constraints) {
    if (seen.insert(constraint.thingKey).second) keys.push_back(constraint.thingKey);
  }
  std::unordered_map<std::string, std::int64_t> thingByKey;
  db.forEach("SELECT id, identity_key FROM things\nWHERE identity_key IN (SELECT value FROM json_each(?))",
             sqlArguments(dumpCompact(keys)), [&](const Row& row) {
               auto id = ownershipInteger(row, 0);
               auto key = ownershipText(row, 1);
               if (id && key) thingByKey.emplace(std::move(*key), *id);
             });
  for (const UnlinkConstraint& constraint : constraints) {
    auto found = thingByKey.find(constraint.thingKey);
    if (found == thingByKey.end()) continue;
    if (!constraint.reopenedTs) {
      state.unlinkedThings.insert(found->second);
    } else {
      auto [entry, inserted] = state.unguessedBeforeByThing.try_emplace(found->second, 0);
      entry->second = std::max(entry->second, *constraint.reopenedTs);
    }
  }
  return state;
}

// Day counts of the things that are ambiguous outside their intervals: all
// candidates interval-limited and at least two distinct streams.
StreamOwnershipSnapshot::EvidenceDays loadEvidenceDays(
    Connection& db, const StreamOwnershipSnapshot::CandidatesByThing& byThing) {
  StreamOwnershipSnapshot::EvidenceDays days;
  nlohmann::ordered_json things = nlohmann::ordered_json::array();
  for (const auto& [thing, candidates] : byThing) {
    bool allLimited = !candidates.empty();
    bool severalStreams = false;
    for (const OwnershipCandidate& candidate : candidates) {
      allLimited = allLimited && candidate.isIntervalLimited();
      severalStreams = severalStreams || candidate.streamID != candidates.front().streamID;
    }
    if (allLimited && severalStreams) things.push_back(thing);
  }
  if (things.empty()) return days;
  db.forEach(
      "SELECT e.thing_id, e.stream_id, COUNT(DISTINCT b.day) AS days\n"
      "FROM stream_membership_evidence e\n"
      "JOIN blocks b ON b.start_ts = e.interval_start AND +b.thing_id = e.thing_id\n"
      "WHERE e.thing_id IN (SELECT value FROM json_each(?))\n"
      "GROUP BY e.thing_id, e.stream_id",
      sqlArguments(dumpCompact(things)), [&](const Row& row) {
        auto thing = ownershipInteger(row, 0);
        auto stream = ownershipInteger(row, 1);
        if (!thing || !stream) return;
        auto count = ownershipInteger(row, 2);
        if (count) {
          days[*thing][*stream] = *count;
        } else if (auto found = days.find(*thing); found != days.end()) {
          found->second.erase(*stream);
        }
      });
  return days;
}

}  // namespace

StreamOwnershipSnapshot::StreamOwnershipSnapshot(const CandidatesByThing& candidatesByThing,
                                                 const EvidenceDays& evidenceDays,
                                                 const std::unordered_set<std::int64_t>& unlinkedThings,
                                                 const TimeByThing& unguessedBeforeByThing)
    : unguessedBefore_(unguessedBeforeByThing.begin(), unguessedBeforeByThing.end()) {
  std::sort(unguessedBefore_.begin(), unguessedBefore_.end());
  buildOwnerIndex(candidatesByThing, evidenceDays, unlinkedThings);
}

std::optional<std::int64_t> StreamOwnershipSnapshot::fallbackStream(
    const std::vector<Candidate>& candidates, const std::unordered_map<std::int64_t, std::int64_t>& days) {
  if (candidates.empty()) return std::nullopt;
  for (const Candidate& candidate : candidates) {
    if (!candidate.isIntervalLimited()) return std::nullopt;
  }
  auto daysOf = [&](std::int64_t stream) {
    auto found = days.find(stream);
    return found == days.end() ? std::int64_t{0} : found->second;
  };
  const Candidate* best = &candidates.front();
  std::int64_t bestDays = daysOf(best->streamID);
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const Candidate& candidate = candidates[i];
    const std::int64_t candidateDays = daysOf(candidate.streamID);
    bool better = false;
    if (candidateDays != bestDays) {
      better = candidateDays > bestDays;
    } else if (candidate.method != best->method) {
      better = ownershipRank(candidate.method) < ownershipRank(best->method);
    } else {
      better = candidate.streamID < best->streamID;
    }
    if (better) {
      best = &candidate;
      bestDays = candidateDays;
    }
  }
  return best->streamID;
}

void StreamOwnershipSnapshot::buildOwnerIndex(const CandidatesByThing& candidatesByThing,
                                              const EvidenceDays& evidenceDays,
                                              const std::unordered_set<std::int64_t>& unlinkedThings) {
  if (candidatesByThing.empty()) return;
  std::size_t candidateCount = 0;
  for (const auto& entry : candidatesByThing) candidateCount += entry.second.size();
  std::vector<std::int64_t> streams;
  streams.reserve(candidateCount);
  for (const auto& entry : candidatesByThing) {
    for (const Candidate& candidate : entry.second) streams.push_back(candidate.streamID);
  }
  std::sort(streams.begin(), streams.end());
  streams.erase(std::unique(streams.begin(), streams.end()), streams.end());
  streams_.assign(streams.begin(), streams.end());
  streams = {};
  reserveOwnerIndex(candidatesByThing.size(), candidateCount);
  for (const auto& [thing, candidates] : candidatesByThing)
    addThing(thing, candidates, evidenceDays, unlinkedThings);
}

void StreamOwnershipSnapshot::reserveOwnerIndex(std::size_t thingCount, std::size_t candidateCount) {
  static_assert(sizeof(OwnerSlot) == 24 && sizeof(OwnerCandidate) == 32);
  // Candidate and stream indices are 32-bit.
  if (candidateCount > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("too many stream ownership candidates");
  }
  std::size_t capacity = 16;
  while (capacity < thingCount * 2) capacity *= 2;
  slots_.assign(capacity, OwnerSlot{});
  ownerCandidates_.reserve(candidateCount);
  thingCount_ = thingCount;
}

StreamOwnershipSnapshot::OwnerSlot& StreamOwnershipSnapshot::claimSlot(std::int64_t thingID) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = ownerSlotHash(thingID, mask);
  while ((slots_[i].flags & kSlotUsed) != 0) i = (i + 1) & mask;
  OwnerSlot& slot = slots_[i];
  slot.flags = kSlotUsed;
  slot.thingID = thingID;
  return slot;
}

std::uint32_t StreamOwnershipSnapshot::streamIndex(std::int64_t stream) const {
  return static_cast<std::uint32_t>(std::lower_bound(streams_.begin(), streams_.end(), stream) -
                                    streams_.begin());
}

void StreamOwnershipSnapshot::addThing(std::int64_t thing, const std::vector<Candidate>& candidates,
                                       const EvidenceDays& evidenceDays,
                                       const std::unordered_set<std::int64_t>& unlinkedThings) {
  static const std::unordered_map<std::int64_t, std::int64_t> noDays;
  OwnerSlot& slot = claimSlot(thing);
  slot.first = static_cast<std::uint32_t>(ownerCandidates_.size());
  slot.count = static_cast<std::uint32_t>(candidates.size());
  std::optional<std::int64_t> fallback;
  if (!unlinkedThings.contains(thing)) {
    auto days = evidenceDays.find(thing);
    fallback = fallbackStream(candidates, days == evidenceDays.end() ? noDays : days->second);
  }
  const bool hasUnguessedBefore = unguessedBeforeOf(thing).has_value();
  if (hasUnguessedBefore) slot.flags |= kSlotHasUnguessedBefore;
  if (fallback) {
    slot.flags |= kSlotHasFallback;
    slot.stream = streamIndex(*fallback);
  }
  // A sole stream and a fallback are one stream when both are present:
  // with a fallback every candidate is limited, so the sole stream is there
  // only because it is the fallback.
  if (auto sole = soleStreamOfThing(candidates, hasUnguessedBefore, fallback)) {
    slot.flags |= kSlotHasSole;
    slot.stream = streamIndex(*sole);
  }
  for (const Candidate& candidate : candidates) {
    OwnerCandidate& stored = ownerCandidates_.emplace_back();
    stored.intervalStart = candidate.intervalStart.value_or(0);
    stored.intervalEnd = candidate.intervalEnd.value_or(0);
    stored.ts = candidate.ts;
    stored.stream = streamIndex(candidate.streamID);
    stored.method = candidate.method;
    stored.bounds = static_cast<std::uint8_t>((candidate.intervalStart ? kHasStart : 0) |
                                              (candidate.intervalEnd ? kHasEnd : 0));
  }
}

const StreamOwnershipSnapshot::OwnerSlot* StreamOwnershipSnapshot::slotOf(std::int64_t thingID) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = ownerSlotHash(thingID, mask);; i = (i + 1) & mask) {
    const OwnerSlot& slot = slots_[i];
    if ((slot.flags & kSlotUsed) == 0) return nullptr;
    if (slot.thingID == thingID) return &slot;
  }
}

std::optional<std::int64_t> StreamOwnershipSnapshot::unguessedBeforeOf(std::int64_t thingID) const {
  auto found = std::lower_bound(unguessedBefore_.begin(), unguessedBefore_.end(), thingID,
                                [](const auto& entry, std::int64_t thing) { return entry.first < thing; });
  if (found == unguessedBefore_.end() || found->first != thingID) return std::nullopt;
  return found->second;
}

std::optional<std::int64_t> StreamOwnershipSnapshot::owner(std::int64_t thingID, std::int64_t start,
                                                           std::int64_t end) const {
  const OwnerSlot* slot = slotOf(thingID);
  if (slot == nullptr) return std::nullopt;
  // A thing one stream owns outright needs no walk over its candidates.
  if ((slot->flags & kSlotHasSole) != 0) return streams_[slot->stream];
  const OwnerCandidate* best = nullptr;
  std::uint64_t bestDistance = 0;
  const OwnerCandidate* candidate = ownerCandidates_.data() + slot->first;
  for (const OwnerCandidate* last = candidate + slot->count; candidate != last; ++candidate) {
    if (candidate->bounds == kBothBounds &&
        (candidate->intervalStart > start || end > candidate->intervalEnd))
      continue;
    const std::uint64_t distance = ownershipDistance(candidate->ts, start, end);
    if (best != nullptr) {
      if (candidate->method > best->method) continue;
      if (candidate->method == best->method) {
        if (distance > bestDistance) continue;
        if (distance == bestDistance && candidate->stream >= best->stream) continue;
      }
    }
    best = candidate;
    bestDistance = distance;
  }
  if (best != nullptr) return streams_[best->stream];
  if ((slot->flags & kSlotHasUnguessedBefore) != 0 && start < *unguessedBeforeOf(thingID))
    return std::nullopt;
  if ((slot->flags & kSlotHasFallback) != 0) return streams_[slot->stream];
  return std::nullopt;
}

StreamOwnershipSnapshot::StreamByThing StreamOwnershipSnapshot::soleStreamByThing() const {
  StreamByThing out;
  for (const OwnerSlot& slot : slots_) {
    if ((slot.flags & kSlotHasSole) != 0) out.emplace(slot.thingID, streams_[slot.stream]);
  }
  return out;
}

std::optional<std::int64_t> StreamOwnershipSnapshot::soleStream(std::int64_t thingID) const {
  const OwnerSlot* slot = slotOf(thingID);
  if (slot == nullptr || (slot->flags & kSlotHasSole) == 0) return std::nullopt;
  return streams_[slot->stream];
}

StreamOwnershipSnapshot::CandidatesByThing StreamOwnershipSnapshot::candidatesByThing() const {
  CandidatesByThing out;
  out.reserve(thingCount_);
  for (const OwnerSlot& slot : slots_) {
    if ((slot.flags & kSlotUsed) == 0) continue;
    std::vector<Candidate>& candidates = out[slot.thingID];
    candidates.reserve(slot.count);
    for (std::uint32_t i = slot.first; i < slot.first + slot.count; ++i) {
      const OwnerCandidate& stored = ownerCandidates_[i];
      Candidate& candidate = candidates.emplace_back();
      candidate.streamID = streams_[stored.stream];
      candidate.method = stored.method;
      if ((stored.bounds & kHasStart) != 0) candidate.intervalStart = stored.intervalStart;
      if ((stored.bounds & kHasEnd) != 0) candidate.intervalEnd = stored.intervalEnd;
      candidate.ts = stored.ts;
    }
  }
  return out;
}

StreamOwnershipSnapshot::StreamByThing StreamOwnershipSnapshot::fallbackByThing() const {
  StreamByThing out;
  for (const OwnerSlot& slot : slots_) {
    if ((slot.flags & kSlotHasFallback) != 0) out.emplace(slot.thingID, streams_[slot.stream]);
  }
  return out;
}

StreamOwnershipSnapshot::TimeByThing StreamOwnershipSnapshot::unguessedBeforeByThing() const {
  return TimeByThing(unguessedBefore_.begin(), unguessedBefore_.end());
}

bool StreamOwnershipSnapshot::sameFacts(const OwnerSlot& mine, const StreamOwnershipSnapshot& other,
                                        const OwnerSlot& theirs) const {
  if (mine.count != theirs.count || mine.flags != theirs.flags) return false;
  const bool hasStream = (mine.flags & (kSlotHasSole | kSlotHasFallback)) != 0;
  if (hasStream && streams_[mine.stream] != other.streams_[theirs.stream]) return false;
  for (std::uint32_t i = 0; i < mine.count; ++i) {
    const OwnerCandidate& a = ownerCandidates_[mine.first + i];
    const OwnerCandidate& b = other.ownerCandidates_[theirs.first + i];
    if (a.intervalStart != b.intervalStart || a.intervalEnd != b.intervalEnd || a.ts != b.ts ||
        a.method != b.method || a.bounds != b.bounds || streams_[a.stream] != other.streams_[b.stream])
      return false;
  }
  return true;
}

bool StreamOwnershipSnapshot::sameFactsOf(const StreamOwnershipSnapshot& other,
                                          const std::vector<std::int64_t>& things) const {
  // Every other thing's facts are the same in both, so the things, their
  // candidates and the streams they name are alike once these are.
  if (unguessedBefore_ != other.unguessedBefore_) return false;
  for (const std::int64_t thing : things) {
    const OwnerSlot* mine = slotOf(thing);
    const OwnerSlot* theirs = other.slotOf(thing);
    if (mine == nullptr && theirs == nullptr) continue;
    if (mine == nullptr || theirs == nullptr || !sameFacts(*mine, other, *theirs)) return false;
  }
  return true;
}

bool StreamOwnershipSnapshot::operator==(const StreamOwnershipSnapshot& other) const {
  if (token_ && token_ == other.token_) return true;
  if (token_) {
    for (const Ancestor& ancestor : other.ancestors_)
      if (ancestor.token == token_) return sameFactsOf(other, ancestor.changedThings);
  }
  if (other.token_) {
    for (const Ancestor& ancestor : ancestors_)
      if (ancestor.token == other.token_) return other.sameFactsOf(*this, ancestor.changedThings);
  }
  // Equal stream lists make the stream indices of both comparable as they are.
  if (thingCount_ != other.thingCount_ || ownerCandidates_.size() != other.ownerCandidates_.size() ||
      streams_ != other.streams_ || unguessedBefore_ != other.unguessedBefore_) {
    return false;
  }
  for (const OwnerSlot& slot : slots_) {
    if ((slot.flags & kSlotUsed) == 0) continue;
    const OwnerSlot* found = other.slotOf(slot.thingID);
    if (found == nullptr || found->count != slot.count || found->flags != slot.flags ||
        found->stream != slot.stream) {
      return false;
    }
    const auto* candidates = ownerCandidates_.data() + slot.first;
    if (!std::equal(candidates, candidates + slot.count, other.ownerCandidates_.data() + found->first)) {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<std::int64_t>> StreamOwnershipSnapshot::thingsOwnedOtherwise(
    const StreamOwnershipSnapshot& other, std::size_t limit, const std::vector<std::int64_t>* among) const {
  std::set<std::int64_t> changed;
  const auto note = [&](std::int64_t thing) {
    changed.insert(thing);
    return changed.size() <= limit;
  };
  // Whether a thing's slots in this and in `other` own alike.
  const auto sameSlot = [&](const OwnerSlot& mine, const OwnerSlot& theirs) {
    const bool mineSole = (mine.flags & kSlotHasSole) != 0;
    const bool theirsSole = (theirs.flags & kSlotHasSole) != 0;
    if (mineSole && theirsSole && unguessedBeforeOf(mine.thingID) == other.unguessedBeforeOf(theirs.thingID))
      return streams_[mine.stream] == other.streams_[theirs.stream];
    return sameFacts(mine, other, theirs);
  };
  if (among != nullptr) {
    for (const std::int64_t thing : *among) {
      const OwnerSlot* mine = slotOf(thing);
      const OwnerSlot* theirs = other.slotOf(thing);
      const bool alike = (mine == nullptr && theirs == nullptr) ||
                         (mine != nullptr && theirs != nullptr && sameSlot(*mine, *theirs));
      if ((!alike || unguessedBeforeOf(thing) != other.unguessedBeforeOf(thing)) && !note(thing))
        return std::nullopt;
    }
    return std::vector<std::int64_t>(changed.begin(), changed.end());
  }
  for (const OwnerSlot& slot : slots_) {
    if ((slot.flags & kSlotUsed) == 0) continue;
    const OwnerSlot* found = other.slotOf(slot.thingID);
    if ((found == nullptr || !sameSlot(slot, *found)) && !note(slot.thingID)) return std::nullopt;
  }
  for (const OwnerSlot& slot : other.slots_) {
    if ((slot.flags & kSlotUsed) == 0) continue;
    if (slotOf(slot.thingID) == nullptr && !note(slot.thingID)) return std::nullopt;
  }
  // Unguessed-before times of things without candidates.
  std::vector<std::pair<std::int64_t, std::int64_t>> differing;
  std::set_symmetric_difference(unguessedBefore_.begin(), unguessedBefore_.end(),
                                other.unguessedBefore_.begin(), other.unguessedBefore_.end(),
                                std::back_inserter(differing));
  for (const auto& [thing, time] : differing)
    if (!note(thing)) return std::nullopt;
  return std::vector<std::int64_t>(changed.begin(), changed.end());
}

namespace {

// The candidates of every thing, or of the things in `things` (a JSON array)
// only: each thing's evidence rows in their order, then its membership rows
// without evidence of the same stream in theirs.
StreamOwnershipSnapshot::CandidatesByThing loadCandidates(Connection& db, const std::string* things) {
  StreamOwnershipSnapshot::CandidatesByThing byThing;
  std::unordered_set<std::pair<std::int64_t, std::int64_t>, OwnershipPairHash> evidenced;
  // Columns are read by position and in place: these tables hold a row per
  // member thing, and every fetch of a day loads them.
  auto methodOf = [](const Row& row, int index) {
    bool wrongType = false;
    const auto raw = row.textViewIfText(index, wrongType);
    return raw ? membershipEvidenceMethodFromRaw(*raw) : std::nullopt;
  };
  auto integerOf = [](const Row& row, int index) {
    bool wrongType = false;
    return row.int64IfInteger(index, wrongType);
  };
  const auto evidence = [&](const Row& row) {
    auto stream = integerOf(row, 0);
    auto thing = integerOf(row, 1);
    if (!stream || !thing) return;
    auto method = methodOf(row, 2);
    if (!method) return;
    evidenced.emplace(*stream, *thing);
    byThing[*thing].push_back(OwnershipCandidate{*stream, *method, integerOf(row, 3), integerOf(row, 4),
                                                 integerOf(row, 5).value_or(0)});
  };
  const auto membership = [&](const Row& row) {
    auto stream = integerOf(row, 0);
    auto thing = integerOf(row, 1);
    if (!stream || !thing) return;
    if (!evidenced.empty() && evidenced.contains({*stream, *thing})) return;
    auto method = methodOf(row, 2);
    byThing[*thing].push_back(OwnershipCandidate{*stream, method.value_or(MembershipEvidenceMethod::anchor),
                                                 std::nullopt, std::nullopt, integerOf(row, 3).value_or(0)});
  };
  if (things != nullptr) {
    // A thing's rows in the order a whole read meets them: by row id.
    db.forEach(
        "SELECT stream_id, thing_id, method, interval_start, interval_end, ts\n"
        "FROM stream_membership_evidence WHERE thing_id IN (SELECT value FROM json_each(?))\n"
        "ORDER BY thing_id, id",
        sqlArguments(*things), evidence);
    db.forEach(
        "SELECT stream_id, thing_id, evidence, last_supported_ts\nFROM stream_membership\n"
        "WHERE thing_id IN (SELECT value FROM json_each(?)) ORDER BY thing_id, rowid",
        sqlArguments(*things), membership);
    return byThing;
  }
  db.forEach(
      "SELECT stream_id, thing_id, method, interval_start, interval_end, ts\n"
      "FROM stream_membership_evidence",
      {}, evidence);
  if (const auto members = db.queryInt64("SELECT COUNT(*) FROM stream_membership"))
    byThing.reserve(byThing.size() + static_cast<std::size_t>(std::max<std::int64_t>(*members, 0)));
  db.forEach("SELECT stream_id, thing_id, evidence, last_supported_ts\nFROM stream_membership", {},
             membership);
  return byThing;
}

}  // namespace

StreamOwnershipSnapshot StreamOwnershipSnapshot::load(Connection& db) {
  CandidatesByThing byThing = loadCandidates(db, nullptr);
  UnlinkState unlink = loadUnlinkState(db);
  EvidenceDays days = loadEvidenceDays(db, byThing);
  return StreamOwnershipSnapshot(byThing, days, unlink.unlinkedThings, unlink.unguessedBeforeByThing);
}

StreamOwnershipSnapshot StreamOwnershipSnapshot::loadChanged(Connection& db,
                                                             const StreamOwnershipSnapshot& base,
                                                             const std::vector<std::int64_t>& things) {
  std::vector<std::int64_t> changed(things);
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  nlohmann::ordered_json ids = nlohmann::ordered_json::array();
  for (const std::int64_t thing : changed) ids.push_back(thing);
  const std::string idsText = dumpCompact(ids);
  CandidatesByThing byThing = loadCandidates(db, &idsText);
  UnlinkState unlink = loadUnlinkState(db);
  EvidenceDays days = loadEvidenceDays(db, byThing);

  StreamOwnershipSnapshot out;
  out.unguessedBefore_.assign(unlink.unguessedBeforeByThing.begin(), unlink.unguessedBeforeByThing.end());
  std::sort(out.unguessedBefore_.begin(), out.unguessedBefore_.end());
  // Its lineage: the base, then the base's own ancestors with these things
  // added to theirs.
  out.ancestors_.reserve(kOwnershipAncestorsKept);
  out.ancestors_.push_back(Ancestor{base.token_, changed});
  for (const Ancestor& ancestor : base.ancestors_) {
    if (out.ancestors_.size() == kOwnershipAncestorsKept) break;
    Ancestor& further = out.ancestors_.emplace_back();
    further.token = ancestor.token;
    std::set_union(ancestor.changedThings.begin(), ancestor.changedThings.end(), changed.begin(),
                   changed.end(), std::back_inserter(further.changedThings));
  }
  const auto isChanged = [&](std::int64_t thing) {
    return std::binary_search(changed.begin(), changed.end(), thing);
  };

  // The streams the kept things name, with the read things' ones.
  std::vector<std::uint8_t> baseStreamUsed(base.streams_.size(), 0);
  std::size_t thingCount = byThing.size();
  std::size_t candidateCount = 0;
  for (const OwnerSlot& slot : base.slots_) {
    if ((slot.flags & kSlotUsed) == 0 || isChanged(slot.thingID)) continue;
    ++thingCount;
    candidateCount += slot.count;
    for (std::uint32_t i = slot.first; i < slot.first + slot.count; ++i)
      baseStreamUsed[base.ownerCandidates_[i].stream] = 1;
  }
  std::vector<std::int64_t> streams;
  for (std::size_t i = 0; i < base.streams_.size(); ++i)
    if (baseStreamUsed[i] != 0) streams.push_back(base.streams_[i]);
  for (const auto& [thing, candidates] : byThing) {
    candidateCount += candidates.size();
    for (const Candidate& candidate : candidates) streams.push_back(candidate.streamID);
  }
  if (thingCount == 0) return out;
  std::sort(streams.begin(), streams.end());
  streams.erase(std::unique(streams.begin(), streams.end()), streams.end());
  out.streams_ = std::move(streams);
  std::vector<std::uint32_t> streamOfBase(base.streams_.size(), 0);
  for (std::size_t i = 0; i < base.streams_.size(); ++i)
    if (baseStreamUsed[i] != 0) streamOfBase[i] = out.streamIndex(base.streams_[i]);

  out.reserveOwnerIndex(thingCount, candidateCount);
  for (const OwnerSlot& kept : base.slots_) {
    if ((kept.flags & kSlotUsed) == 0 || isChanged(kept.thingID)) continue;
    OwnerSlot& slot = out.claimSlot(kept.thingID);
    slot.flags = kept.flags;
    slot.first = static_cast<std::uint32_t>(out.ownerCandidates_.size());
    slot.count = kept.count;
    slot.stream = (kept.flags & (kSlotHasSole | kSlotHasFallback)) != 0 ? streamOfBase[kept.stream] : 0;
    for (std::uint32_t i = kept.first; i < kept.first + kept.count; ++i) {
      OwnerCandidate& candidate = out.ownerCandidates_.emplace_back(base.ownerCandidates_[i]);
      candidate.stream = streamOfBase[candidate.stream];
    }
  }
  for (const auto& [thing, candidates] : byThing)
    out.addThing(thing, candidates, days, unlink.unlinkedThings);
  return out;
}

}  // namespace orlune
