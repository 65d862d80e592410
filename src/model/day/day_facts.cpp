#include "model/day/day_facts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/unicode_text.h"
#include "database/sql/sql_error.h"
#include "things/work_type.h"

namespace orlune {

namespace {

constexpr std::int64_t kFactsIdleBoundaryMs = 900'000;

using FactsKey = DayFacts::WorkKey;

FactsKey meetingPieceKey(const DaySnapshot::Meeting& meeting) {
  return meeting.workClass == WorkClass::personal ? FactsKey::personal() : FactsKey::meeting();
}

void addFactsPiece(DayFacts::PiecesOfSegments& out, FactsKey key, std::int64_t start, std::int64_t end,
                   std::size_t segmentIndex) {
  if (start >= end) return;  // overlapping meetings can leave nothing between them
  out.pieces.push_back(DayFacts::Piece{key, start, end});
  out.segmentIndexes.push_back(segmentIndex);
}

}  // namespace

std::size_t DayFacts::WorkKeyHash::operator()(const WorkKey& key) const {
  const std::size_t idHash = std::hash<std::int64_t>{}(key.id);
  return idHash ^
         (static_cast<std::size_t>(key.kind) + 0x9e3779b97f4a7c15ULL + (idHash << 6) + (idHash >> 2));
}

DayFacts::WorkKey DayFacts::workKey(const DaySnapshot::Segment& segment) {
  using ThingKind = EntityResolver::ThingKind;
  if (segment.workClass == WorkClass::personal) return WorkKey::personal();
  if (segment.streamID) return WorkKey::stream(*segment.streamID);
  if (!segment.thingID) return WorkKey::everythingElse();
  if (!segment.thingKind) return WorkKey::everythingElse();
  switch (*segment.thingKind) {
    case ThingKind::document:
    case ThingKind::pullRequest:
    case ThingKind::issue:
    case ThingKind::repository:
      return WorkKey::item(*segment.thingID);
    case ThingKind::slackChannel:
    case ThingKind::app:
      return WorkKey::everythingElse();
    case ThingKind::webPage:
      break;
  }
  if (segment.site) {
    std::optional<std::string> page;
    if (segment.resource.kind == DaySnapshot::ResourceRef::Kind::url) page = segment.resource.value;
    if (isSearchPage(toLowercase(*segment.site), page)) return WorkKey::everythingElse();
  }
  return WorkKey::item(*segment.thingID);
}

DayFacts::PiecesOfSegments DayFacts::piecesOf(const std::vector<DaySnapshot::Segment>& segments,
                                              const std::vector<DaySnapshot::Meeting>& meetings) {
  PiecesOfSegments out;
  out.pieces.reserve(segments.size());
  out.segmentIndexes.reserve(segments.size());
  std::int64_t cursor = std::numeric_limits<std::int64_t>::min();
  for (std::size_t index = 0; index < segments.size(); ++index) {
    const DaySnapshot::Segment& segment = segments[index];
    std::int64_t pos = std::max(cursor, segment.start);
    if (pos >= segment.end) continue;
    const WorkKey key = workKey(segment);
    for (const DaySnapshot::Meeting& meeting : meetings) {
      if (!(meeting.start < segment.end && pos < meeting.end)) continue;
      if (meeting.start > pos) addFactsPiece(out, key, pos, meeting.start, index);
      const std::int64_t meetingEnd = std::min(segment.end, meeting.end);
      addFactsPiece(out, meetingPieceKey(meeting), std::max(meeting.start, pos), meetingEnd, index);
      pos = meetingEnd;
    }
    if (pos < segment.end) addFactsPiece(out, key, pos, segment.end, index);
    cursor = segment.end;
  }
  return out;
}

std::vector<DayFacts::Boundary> DayFacts::boundariesOf(const std::vector<DaySnapshot::Meeting>& meetings,
                                                       const std::vector<DaySnapshot::IdleGap>& idleGaps,
                                                       std::int64_t now) {
  std::vector<Boundary> out;
  for (const DaySnapshot::Meeting& meeting : meetings) {
    out.push_back({Boundary::Kind::meetingStart, meeting.start, meeting.start});
    if (meeting.end < now) out.push_back({Boundary::Kind::meetingEnd, meeting.end, meeting.end});
  }

  std::vector<std::pair<std::int64_t, std::int64_t>> gaps;
  gaps.reserve(idleGaps.size());
  for (const DaySnapshot::IdleGap& gap : idleGaps) gaps.emplace_back(gap.start, gap.end);
  std::sort(gaps.begin(), gaps.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> merged;
  for (const auto& gap : gaps) {
    if (!merged.empty() && gap.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, gap.second);
    } else {
      merged.push_back(gap);
    }
  }
  for (const auto& [start, end] : merged) {
    if (static_cast<__int128>(end) - start >= kFactsIdleBoundaryMs) {
      out.push_back({Boundary::Kind::idleGap, start, end});
    }
  }

  std::stable_sort(out.begin(), out.end(), [](const Boundary& a, const Boundary& b) {
    return a.end != b.end ? a.end < b.end : a.start < b.start;
  });
  return out;
}

DayFacts::SinceBoundary DayFacts::sinceBoundary(const Boundary& boundary, const std::vector<Piece>& pieces) {
  SinceBoundary out;
  out.boundary = boundary;
  std::map<WorkKey, std::int64_t> totals;
  for (const Piece& piece : pieces) {
    if (piece.end <= boundary.end) continue;
    totals[piece.key] += piece.end - std::max(boundary.end, piece.start);
  }
  out.durations.reserve(totals.size());
  for (const auto& [key, ms] : totals) {
    out.activeMs += ms;
    out.durations.push_back({key, ms});
  }
  // The map gives key order; a stable sort by ms keeps it among equals.
  std::stable_sort(out.durations.begin(), out.durations.end(),
                   [](const KeyDuration& a, const KeyDuration& b) { return a.ms > b.ms; });
  return out;
}

DayFacts::DayFacts(const DaySnapshot& snapshot) : now(snapshot.now), meetings(snapshot.meetings) {
  PiecesOfSegments cut = piecesOf(snapshot.segments, snapshot.meetings);
  pieces = std::move(cut.pieces);
  pieceSegments = std::move(cut.segmentIndexes);
  boundaries = boundariesOf(snapshot.meetings, snapshot.idleGaps, snapshot.now);
  stretches = stretchesOf(pieces, snapshot.meetings);
  if (!boundaries.empty()) sinceLastBoundary = sinceBoundary(boundaries.back(), pieces);
}

std::string_view rawValue(DayFacts::Boundary::Kind kind) {
  switch (kind) {
    case DayFacts::Boundary::Kind::meetingStart:
      return "meetingStart";
    case DayFacts::Boundary::Kind::meetingEnd:
      return "meetingEnd";
    case DayFacts::Boundary::Kind::idleGap:
      return "idleGap";
  }
  return {};
}

std::optional<DayFacts::Boundary::Kind> boundaryKindFromRawValue(std::string_view raw) {
  for (auto kind : {DayFacts::Boundary::Kind::meetingStart, DayFacts::Boundary::Kind::meetingEnd,
                    DayFacts::Boundary::Kind::idleGap}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::string encodeBoundaryKindJson(DayFacts::Boundary::Kind kind) {
  return dumpCompact(nlohmann::ordered_json(std::string(rawValue(kind))));
}

DayFacts::Boundary::Kind decodeBoundaryKindJson(std::string_view json) {
  const auto parsed = parseJson(json);
  if (!parsed) throw DecodingError("kind", "not valid JSON");
  if (!parsed->is_string()) throw DecodingError("kind", "expected a string");
  const std::string raw = parsed->get<std::string>();
  if (auto kind = boundaryKindFromRawValue(raw)) return *kind;
  throw DecodingError("kind", "unknown value \"" + raw + "\"");
}

}  // namespace orlune
