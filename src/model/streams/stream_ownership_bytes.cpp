#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/byte_record.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

// The layout's own version: a snapshot laid out otherwise is not read.
constexpr std::uint32_t kOwnershipBytesVersion = 1;

constexpr std::uint8_t kKnownSlotFlags = 1 | 2 | 4 | 8;
constexpr auto kLastMethod = static_cast<std::uint8_t>(MembershipEvidenceMethod::coOccurrence);

}  // namespace

void StreamOwnershipSnapshot::writeBytes(ByteWriter& out) const {
  out.put(kOwnershipBytesVersion);
  out.putArray(streams_);
  out.put<std::uint64_t>(thingCount_);
  // Field by field: the structs' padding is no part of the record.
  out.put<std::uint64_t>(slots_.size());
  for (const OwnerSlot& slot : slots_) {
    out.put(slot.flags);
    if ((slot.flags & kSlotUsed) == 0) continue;
    out.put(slot.thingID);
    out.put(slot.first);
    out.put(slot.count);
    out.put(slot.stream);
  }
  out.put<std::uint64_t>(ownerCandidates_.size());
  for (const OwnerCandidate& candidate : ownerCandidates_) {
    out.put(candidate.intervalStart);
    out.put(candidate.intervalEnd);
    out.put(candidate.ts);
    out.put(candidate.stream);
    out.put(static_cast<std::uint8_t>(candidate.method));
    out.put(candidate.bounds);
  }
  out.put<std::uint64_t>(unguessedBefore_.size());
  for (const auto& [thing, time] : unguessedBefore_) {
    out.put(thing);
    out.put(time);
  }
}

std::optional<StreamOwnershipSnapshot> StreamOwnershipSnapshot::readBytes(ByteReader& in) {
  StreamOwnershipSnapshot out;
  std::uint32_t version = 0;
  if (!in.get(version) || version != kOwnershipBytesVersion) return std::nullopt;
  if (!in.getArray(out.streams_)) return std::nullopt;
  if (std::adjacent_find(out.streams_.begin(), out.streams_.end(), std::greater_equal<>()) !=
      out.streams_.end())
    return std::nullopt;
  std::uint64_t thingCount = 0;
  std::uint64_t slotCount = 0;
  if (!in.get(thingCount) || !in.get(slotCount)) return std::nullopt;
  // A power of two, with room left: a lookup always meets a free slot.
  if (slotCount != 0 && ((slotCount & (slotCount - 1)) != 0 || thingCount >= slotCount)) return std::nullopt;
  if (slotCount > (std::uint64_t{1} << 32)) return std::nullopt;
  out.slots_.resize(static_cast<std::size_t>(slotCount));
  std::uint64_t used = 0;
  for (OwnerSlot& slot : out.slots_) {
    if (!in.get(slot.flags)) return std::nullopt;
    if ((slot.flags & ~kKnownSlotFlags) != 0) return std::nullopt;
    if ((slot.flags & kSlotUsed) == 0) {
      if (slot.flags != 0) return std::nullopt;
      continue;
    }
    ++used;
    if (!in.get(slot.thingID) || !in.get(slot.first) || !in.get(slot.count) || !in.get(slot.stream))
      return std::nullopt;
  }
  if (used != thingCount) return std::nullopt;
  out.thingCount_ = static_cast<std::size_t>(thingCount);
  std::uint64_t candidateCount = 0;
  if (!in.get(candidateCount)) return std::nullopt;
  // Each candidate takes 30 bytes: a count the bytes cannot hold is refused
  // before anything is made for it.
  if (candidateCount > (std::uint64_t{1} << 32)) return std::nullopt;
  out.ownerCandidates_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(candidateCount, 1 << 20)));
  for (std::uint64_t i = 0; i < candidateCount; ++i) {
    OwnerCandidate candidate;
    std::uint8_t method = 0;
    if (!in.get(candidate.intervalStart) || !in.get(candidate.intervalEnd) || !in.get(candidate.ts) ||
        !in.get(candidate.stream) || !in.get(method) || !in.get(candidate.bounds))
      return std::nullopt;
    if (method > kLastMethod || candidate.bounds > kBothBounds || candidate.stream >= out.streams_.size())
      return std::nullopt;
    candidate.method = static_cast<MembershipEvidenceMethod>(method);
    out.ownerCandidates_.push_back(candidate);
  }
  std::uint64_t unguessedCount = 0;
  if (!in.get(unguessedCount)) return std::nullopt;
  if (unguessedCount > (std::uint64_t{1} << 32)) return std::nullopt;
  for (std::uint64_t i = 0; i < unguessedCount; ++i) {
    std::int64_t thing = 0;
    std::int64_t time = 0;
    if (!in.get(thing) || !in.get(time)) return std::nullopt;
    if (!out.unguessedBefore_.empty() && out.unguessedBefore_.back().first >= thing) return std::nullopt;
    out.unguessedBefore_.emplace_back(thing, time);
  }
  // Every slot names candidates and a stream that are there, and is the one
  // a lookup of its thing finds.
  for (const OwnerSlot& slot : out.slots_) {
    if ((slot.flags & kSlotUsed) == 0) continue;
    if (std::uint64_t{slot.first} + slot.count > out.ownerCandidates_.size()) return std::nullopt;
    const bool namesStream = (slot.flags & (kSlotHasSole | kSlotHasFallback)) != 0;
    if (namesStream ? slot.stream >= out.streams_.size() : slot.stream != 0) return std::nullopt;
    if (out.slotOf(slot.thingID) != &slot) return std::nullopt;
    if (((slot.flags & kSlotHasUnguessedBefore) != 0) != out.unguessedBeforeOf(slot.thingID).has_value())
      return std::nullopt;
  }
  return out;
}

}  // namespace orlune
