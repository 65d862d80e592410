#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "database/records/block.h"
#include "database/records/day_event.h"
#include "database/records/thing.h"
#include "model/day/day_snapshot.h"
#include "model/day/day_snapshot_sources.h"
#include "model/streams/designation_overrides.h"

namespace orlune {

class StreamOwnershipSnapshot;

// Turns a day's blocks, its snapshot sources, the stream ownership and the
// day's events into the values of DaySnapshot. Pure functions: they read
// nothing but their arguments and never fail.
namespace DaySnapshotBuilder {

// One piece of the meeting merge: a detected span (clipped to now, the span
// itself unclipped) or a meeting interval taken from the segments.
struct Piece {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<DaySnapshotMeetingSpan> span;
  bool operator==(const Piece&) const = default;
};

// The segment of one block at now, or nothing when the block has no time
// before now. Callers map a day's blocks in time order and keep the
// segments that come back, in block order.
std::optional<DaySnapshot::Segment> segments(const Block& block, std::int64_t now,
                                             const StreamOwnershipSnapshot& ownership,
                                             const DaySnapshotSources& sources);

// The segments of a day's blocks (in time order), in block order: the
// blocks mapped through segments, with the personal folders prepared once.
std::vector<DaySnapshot::Segment> segmentsOf(const std::vector<Block>& blocks, std::int64_t now,
                                             const StreamOwnershipSnapshot& ownership,
                                             const DaySnapshotSources& sources);

// The segment of each of a day's blocks (in time order), at the block's
// position, nothing where segments gives nothing: for callers that keep each
// block next to its segment, with the preparation of segmentsOf.
std::vector<std::optional<DaySnapshot::Segment>> segmentsPerBlock(const std::vector<Block>& blocks,
                                                                  std::int64_t now,
                                                                  const StreamOwnershipSnapshot& ownership,
                                                                  const DaySnapshotSources& sources);

// What can be reopened for the block: its URL, else its document, else the
// pull request, issue or repository it is about, else its application.
DaySnapshot::ResourceRef resource(const Block& block, const Thing* thing,
                                  std::optional<EntityResolver::ThingKind> kind);

// The day's meetings: the segments whose work type is exactly "Meeting"
// merged with the detected spans.
std::vector<DaySnapshot::Meeting> meetings(const std::vector<DaySnapshot::Segment>& segments,
                                           const std::vector<DaySnapshotMeetingSpan>& spans, std::int64_t now,
                                           const DesignationOverrides& overrides);

// Spans and intervals clipped to now, sorted, and merged while less than
// 120,000 ms apart; one meeting per cluster.
std::vector<DaySnapshot::Meeting> mergeMeetings(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& intervals,
    const std::vector<DaySnapshotMeetingSpan>& spans, std::int64_t now,
    const DesignationOverrides& overrides);

// One meeting from a cluster: its outer bounds, and the title, attendees and
// calendar class of its longest titled span (earlier start on a tie).
DaySnapshot::Meeting meeting(const std::vector<Piece>& cluster, const DesignationOverrides& overrides);

// Recorded breaks and unobserved stretches (clipped to now), and the gaps of
// at least thresholdMs between consecutive segments that no such event
// overlaps; sorted by start, then end.
std::vector<DaySnapshot::IdleGap> idleGaps(const std::vector<DaySnapshot::Segment>& segments,
                                           const std::vector<DayEvent>& dayEvents, std::int64_t now,
                                           std::int64_t thresholdMs);

}  // namespace DaySnapshotBuilder

}  // namespace orlune
