#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/day/day_snapshot.h"

namespace orlune {

// One day's snapshot condensed into what the Today model reasons about: the
// day cut into keyed pieces of work, its meetings, the longest stretch each
// stream or item dominated, the boundaries that cut the work off (meeting
// starts and ends, long idle gaps) and how the time since the latest one was
// spent. A pure value, computed on demand.
struct DayFacts {
  // What a piece of time was spent on. Ordered by case (stream, item,
  // everything else, meeting, personal), then by id.
  struct WorkKey {
    enum class Case : std::uint8_t { stream, item, everythingElse, meeting, personal };
    Case kind = Case::everythingElse;
    std::int64_t id = 0;  // the stream or thing id; 0 for the other cases

    static WorkKey stream(std::int64_t streamID) { return {Case::stream, streamID}; }
    static WorkKey item(std::int64_t thingID) { return {Case::item, thingID}; }
    static WorkKey everythingElse() { return {Case::everythingElse, 0}; }
    static WorkKey meeting() { return {Case::meeting, 0}; }
    static WorkKey personal() { return {Case::personal, 0}; }

    bool isStreamOrItem() const { return kind == Case::stream || kind == Case::item; }
    bool operator==(const WorkKey&) const = default;
    auto operator<=>(const WorkKey&) const = default;
  };
  struct WorkKeyHash {
    std::size_t operator()(const WorkKey& key) const;
  };

  struct Piece {
    WorkKey key;
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const Piece&) const = default;
  };

  struct KeyDuration {
    WorkKey key;
    std::int64_t ms = 0;
    bool operator==(const KeyDuration&) const = default;
  };

  struct Boundary {
    // Stored as "meetingStart", "meetingEnd", "idleGap".
    enum class Kind : std::uint8_t { meetingStart, meetingEnd, idleGap };
    Kind kind = Kind::meetingStart;
    std::int64_t start = 0;  // both at the meeting's start or end; the
    std::int64_t end = 0;    // merged idle interval for idleGap
    bool operator==(const Boundary&) const = default;
  };

  // The longest span dominated by one stream or item: at least 15 minutes,
  // with the key holding at least 75 % of the active time inside it.
  struct Stretch {
    WorkKey key;
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t activeMs = 0;  // every piece inside, whatever its key
    std::int64_t keyMs = 0;     // the pieces of key inside
    bool operator==(const Stretch&) const = default;
  };

  struct SinceBoundary {
    Boundary boundary;
    std::int64_t activeMs = 0;
    std::vector<KeyDuration> durations;  // by ms descending, then key
    bool operator==(const SinceBoundary&) const = default;
  };

  // The pieces of a snapshot with, for each, the index of its segment.
  struct PiecesOfSegments {
    std::vector<Piece> pieces;
    std::vector<std::size_t> segmentIndexes;
    bool operator==(const PiecesOfSegments&) const = default;
  };

  // A run of contiguous work: the pieces [first, last) of the piece list.
  struct WorkRun {
    std::size_t first = 0;
    std::size_t last = 0;
    bool operator==(const WorkRun&) const = default;
  };

  std::int64_t now = 0;
  std::vector<Piece> pieces;               // segment order, time order within one
  std::vector<std::size_t> pieceSegments;  // the segment index of each piece
  std::vector<DaySnapshot::Meeting> meetings;
  std::vector<Stretch> stretches;                  // span length descending, start, key
  std::vector<Boundary> boundaries;                // end ascending, then start (stable)
  std::optional<SinceBoundary> sinceLastBoundary;  // absent without boundaries

  DayFacts() = default;
  // The facts of one snapshot (segments and meetings in start order, as
  // snapshots hold them). Never fails.
  explicit DayFacts(const DaySnapshot& snapshot);

  bool operator==(const DayFacts&) const = default;

  // The key of one segment: personal time, its stream, its item, or
  // everything else (no thing; an app, chat channel or search page).
  static WorkKey workKey(const DaySnapshot::Segment& segment);

  // The segments cut into keyed pieces: a later segment starts where the
  // previous one ended, and every meeting is carved out as a meeting (or
  // personal) piece. Pieces that would be empty are dropped.
  static PiecesOfSegments piecesOf(const std::vector<DaySnapshot::Segment>& segments,
                                   const std::vector<DaySnapshot::Meeting>& meetings);

  // Meeting starts, the ends of meetings over before now, and the merged
  // idle gaps of 15 minutes or more; by end, then start (stable).
  static std::vector<Boundary> boundariesOf(const std::vector<DaySnapshot::Meeting>& meetings,
                                            const std::vector<DaySnapshot::IdleGap>& idleGaps,
                                            std::int64_t now);

  // How the time after the boundary's end was spent, per key.
  static SinceBoundary sinceBoundary(const Boundary& boundary, const std::vector<Piece>& pieces);

  // The pieces (in time order) cut into runs of contiguous work: a piece
  // inside a meeting belongs to none, and a gap over 5 minutes or a meeting
  // starting in the gap ends a run.
  static std::vector<WorkRun> workRuns(const std::vector<Piece>& pieces,
                                       const std::vector<DaySnapshot::Meeting>& meetings);

  // The best stretch of each stream or item key over the work runs of the
  // pieces; sorted. Quadratic in the pieces of a run.
  static std::vector<Stretch> stretchesOf(const std::vector<Piece>& pieces,
                                          const std::vector<DaySnapshot::Meeting>& meetings);
};

std::string_view rawValue(DayFacts::Boundary::Kind kind);
// Exactly one of the three raw values; none otherwise.
std::optional<DayFacts::Boundary::Kind> boundaryKindFromRawValue(std::string_view raw);
// The JSON form of a boundary kind: its raw value as a JSON string. Decoding
// throws DecodingError for anything else.
std::string encodeBoundaryKindJson(DayFacts::Boundary::Kind kind);
DayFacts::Boundary::Kind decodeBoundaryKindJson(std::string_view json);

}  // namespace orlune
