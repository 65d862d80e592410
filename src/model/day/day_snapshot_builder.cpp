#include "model/day/day_snapshot_builder.h"

#include <algorithm>
#include <unordered_map>

#include "model/streams/personal_folder_paths.h"
#include "model/streams/stream_ownership.h"
#include "things/legacy_category_names.h"

namespace orlune {

namespace {

constexpr std::int64_t kMeetingMergeGapMs = 119'999;

bool hasSnapshotText(const std::optional<std::string>& text) { return text && !text->empty(); }

// A stored category text as a category: its raw value, else an older name,
// else other.
Category snapshotCategory(const std::string& stored) {
  if (auto category = categoryFromRawValue(stored)) return *category;
  if (auto category = legacyCategory(stored)) return *category;
  return Category::other;
}

WorkClass classOfDesignation(Designation designation) {
  return designation == Designation::personal ? WorkClass::personal : WorkClass::work;
}

// The personal folders as documents are compared with them (the same
// comparable form Settings checks them in: resolved, case kept); a folder
// that is not absolute is left out.
std::vector<std::string> comparablePersonalFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> out;
  out.reserve(folders.size());
  for (const std::string& folder : folders) {
    if (auto comparable = comparablePersonalPath(folder)) out.push_back(std::move(*comparable));
  }
  return out;
}

// True when the document lies inside one of the (comparable) folders; the
// folder itself does not count, and a path that is not absolute matches
// none.
bool documentInPersonalFolder(const std::string& documentPath,
                              const std::vector<std::string>& comparableFolders) {
  if (comparableFolders.empty()) return false;
  const auto path = comparablePersonalPath(documentPath);
  if (!path) return false;
  return std::any_of(comparableFolders.begin(), comparableFolders.end(),
                     [&](const std::string& folder) { return isInsidePersonalFolder(*path, folder); });
}

// What one pass over a day's blocks has already worked out: a day repeats
// its windows and documents, and the personal-folder test and the phrase
// search behind the default class are the costly parts of a segment.
struct SegmentPassMemo {
  std::unordered_map<std::string, bool> documentsInPersonalFolders;  // by document path
  std::unordered_map<std::string, WorkClass> defaultClasses;         // by category, text and path
};

bool memoizedDocumentInPersonalFolder(const std::string& documentPath,
                                      const std::vector<std::string>& comparableFolders,
                                      SegmentPassMemo* memo) {
  if (comparableFolders.empty()) return false;
  if (memo == nullptr) return documentInPersonalFolder(documentPath, comparableFolders);
  const auto found = memo->documentsInPersonalFolders.find(documentPath);
  if (found != memo->documentsInPersonalFolders.end()) return found->second;
  const bool inside = documentInPersonalFolder(documentPath, comparableFolders);
  memo->documentsInPersonalFolders.emplace(documentPath, inside);
  return inside;
}

WorkClass memoizedDefaultWorkClass(const std::string& category, std::optional<std::string_view> text,
                                   std::optional<std::string_view> documentPath, SegmentPassMemo* memo) {
  if (memo == nullptr) return defaultWorkClass(snapshotCategory(category), text, documentPath);
  std::string key;
  key.reserve(category.size() + (text ? text->size() : 0) + (documentPath ? documentPath->size() : 0) + 4);
  key += category;
  key += text ? '\x1e' : '\x1f';
  if (text) key += *text;
  key += documentPath ? '\x1e' : '\x1f';
  if (documentPath) key += *documentPath;
  const auto found = memo->defaultClasses.find(key);
  if (found != memo->defaultClasses.end()) return found->second;
  const WorkClass workClass = defaultWorkClass(snapshotCategory(category), text, documentPath);
  memo->defaultClasses.emplace(std::move(key), workClass);
  return workClass;
}

WorkClass segmentWorkClass(const Block& block, const std::optional<std::int64_t>& streamID,
                           const DaySnapshotSources& sources,
                           const std::vector<std::string>& comparableFolders, SegmentPassMemo* memo) {
  const DesignationOverrides& overrides = sources.designations;
  if (block.siteDomain) {
    const auto site = overrides.sites.find(*block.siteDomain);
    if (site != overrides.sites.end()) return classOfDesignation(site->second);
  }
  if (hasSnapshotText(block.documentPath) &&
      memoizedDocumentInPersonalFolder(*block.documentPath, comparableFolders, memo)) {
    return WorkClass::personal;
  }
  const auto app = overrides.apps.find(block.bundleID);
  if (app != overrides.apps.end()) return classOfDesignation(app->second);
  if (streamID) {
    const auto stream = sources.streamDesignations.find(*streamID);
    if (stream != sources.streamDesignations.end()) return classOfDesignation(stream->second);
  }
  std::optional<std::string_view> text;
  if (hasSnapshotText(block.windowTitle)) {
    text = *block.windowTitle;
  } else if (hasSnapshotText(block.entity)) {
    text = *block.entity;
  }
  std::optional<std::string_view> documentPath;
  if (hasSnapshotText(block.documentPath)) documentPath = *block.documentPath;
  return memoizedDefaultWorkClass(block.category, text, documentPath, memo);
}

}  // namespace

namespace DaySnapshotBuilder {

namespace {

std::optional<DaySnapshot::Segment> segmentWithFolders(const Block& block, std::int64_t now,
                                                       const StreamOwnershipSnapshot& ownership,
                                                       const DaySnapshotSources& sources,
                                                       const std::vector<std::string>& comparableFolders,
                                                       SegmentPassMemo* memo) {
  const std::int64_t clippedEnd = std::min(now, block.end);
  if (block.start >= clippedEnd) return std::nullopt;

  DaySnapshot::Segment segment;
  segment.start = block.start;
  segment.end = clippedEnd;

  const Thing* thing = nullptr;
  if (block.thingID) {
    const auto found = sources.things.find(*block.thingID);
    if (found != sources.things.end()) {
      thing = &found->second;
      segment.thingKind = EntityResolver::parseThingKind(thing->kind);
    }
    segment.streamID = ownership.owner(*block.thingID, block.start, block.end);
  }

  if (hasSnapshotText(block.entity)) {
    segment.title = *block.entity;
  } else if (thing != nullptr && !thing->label.empty()) {
    segment.title = thing->label;
  }

  segment.appName = block.appName;
  segment.bundleID = block.bundleID;
  segment.category = block.category;
  segment.workType = block.workType;
  segment.site = block.siteDomain;
  segment.thingID = block.thingID;
  segment.resource = resource(block, thing, segment.thingKind);
  segment.workClass = segmentWorkClass(block, segment.streamID, sources, comparableFolders, memo);
  return segment;
}

}  // namespace

std::optional<DaySnapshot::Segment> segments(const Block& block, std::int64_t now,
                                             const StreamOwnershipSnapshot& ownership,
                                             const DaySnapshotSources& sources) {
  return segmentWithFolders(block, now, ownership, sources,
                            comparablePersonalFolders(sources.designations.personalFolders), nullptr);
}

std::vector<DaySnapshot::Segment> segmentsOf(const std::vector<Block>& blocks, std::int64_t now,
                                             const StreamOwnershipSnapshot& ownership,
                                             const DaySnapshotSources& sources) {
  const std::vector<std::string> folders = comparablePersonalFolders(sources.designations.personalFolders);
  SegmentPassMemo memo;
  std::vector<DaySnapshot::Segment> out;
  out.reserve(blocks.size());
  for (const Block& block : blocks) {
    if (auto segment = segmentWithFolders(block, now, ownership, sources, folders, &memo))
      out.push_back(std::move(*segment));
  }
  return out;
}

std::vector<std::optional<DaySnapshot::Segment>> segmentsPerBlock(const std::vector<Block>& blocks,
                                                                  std::int64_t now,
                                                                  const StreamOwnershipSnapshot& ownership,
                                                                  const DaySnapshotSources& sources) {
  const std::vector<std::string> folders = comparablePersonalFolders(sources.designations.personalFolders);
  SegmentPassMemo memo;
  std::vector<std::optional<DaySnapshot::Segment>> out;
  out.reserve(blocks.size());
  for (const Block& block : blocks)
    out.push_back(segmentWithFolders(block, now, ownership, sources, folders, &memo));
  return out;
}

DaySnapshot::ResourceRef resource(const Block& block, const Thing* thing,
                                  std::optional<EntityResolver::ThingKind> kind) {
  using Kind = DaySnapshot::ResourceRef::Kind;
  if (hasSnapshotText(block.url)) return {Kind::url, *block.url};
  if (hasSnapshotText(block.documentPath)) return {Kind::document, *block.documentPath};
  if (thing != nullptr && kind) {
    switch (*kind) {
      case EntityResolver::ThingKind::pullRequest:
        return {Kind::pullRequest, thing->identityKey};
      case EntityResolver::ThingKind::issue:
        return {Kind::issue, thing->identityKey};
      case EntityResolver::ThingKind::repository:
        return {Kind::repository, thing->identityKey};
      default:
        break;
    }
  }
  return {Kind::app, block.bundleID};
}

std::vector<DaySnapshot::Meeting> meetings(const std::vector<DaySnapshot::Segment>& segments,
                                           const std::vector<DaySnapshotMeetingSpan>& spans, std::int64_t now,
                                           const DesignationOverrides& overrides) {
  std::vector<std::pair<std::int64_t, std::int64_t>> intervals;
  for (const DaySnapshot::Segment& segment : segments) {
    if (segment.workType && *segment.workType == "Meeting")
      intervals.emplace_back(segment.start, segment.end);
  }
  return mergeMeetings(intervals, spans, now, overrides);
}

std::vector<DaySnapshot::Meeting> mergeMeetings(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& intervals,
    const std::vector<DaySnapshotMeetingSpan>& spans, std::int64_t now,
    const DesignationOverrides& overrides) {
  std::vector<Piece> pieces;
  pieces.reserve(spans.size() + intervals.size());
  for (const DaySnapshotMeetingSpan& span : spans) {
    const std::int64_t end = std::min(now, span.end);
    if (span.start < end) pieces.push_back(Piece{span.start, end, span});
  }
  for (const auto& [start, rawEnd] : intervals) {
    const std::int64_t end = std::min(now, rawEnd);
    if (start < end) pieces.push_back(Piece{start, end, std::nullopt});
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });

  std::vector<DaySnapshot::Meeting> out;
  std::vector<Piece> cluster;
  std::int64_t clusterEnd = 0;
  for (Piece& piece : pieces) {
    // start − end ≤ 119,999 without overflow: the piece starts no later
    // than the cluster end plus the allowance.
    const bool joins =
        !cluster.empty() &&
        (piece.start <= clusterEnd || static_cast<__int128>(piece.start) - clusterEnd <= kMeetingMergeGapMs);
    if (joins) {
      clusterEnd = std::max(clusterEnd, piece.end);
      cluster.push_back(std::move(piece));
      continue;
    }
    if (!cluster.empty()) out.push_back(meeting(cluster, overrides));
    cluster.clear();
    clusterEnd = piece.end;
    cluster.push_back(std::move(piece));
  }
  if (!cluster.empty()) out.push_back(meeting(cluster, overrides));
  return out;
}

DaySnapshot::Meeting meeting(const std::vector<Piece>& cluster, const DesignationOverrides& overrides) {
  DaySnapshot::Meeting out;
  if (cluster.empty()) return out;
  out.start = cluster.front().start;
  out.end = cluster.front().end;
  const DaySnapshotMeetingSpan* best = nullptr;
  for (const Piece& piece : cluster) {
    out.start = std::min(out.start, piece.start);
    out.end = std::max(out.end, piece.end);
    if (!piece.span || !piece.span->eventTitle) continue;
    const DaySnapshotMeetingSpan& candidate = *piece.span;
    if (best == nullptr) {
      best = &candidate;
      continue;
    }
    const __int128 candidateLength = static_cast<__int128>(candidate.end) - candidate.start;
    const __int128 bestLength = static_cast<__int128>(best->end) - best->start;
    if (candidateLength > bestLength || (candidateLength == bestLength && candidate.start < best->start)) {
      best = &candidate;
    }
  }
  if (best == nullptr) return out;
  out.title = best->eventTitle;
  out.attendees = best->attendees;
  if (best->calendarID) {
    const auto found = overrides.calendars.find(*best->calendarID);
    if (found != overrides.calendars.end()) out.workClass = classOfDesignation(found->second);
  }
  return out;
}

std::vector<DaySnapshot::IdleGap> idleGaps(const std::vector<DaySnapshot::Segment>& segments,
                                           const std::vector<DayEvent>& dayEvents, std::int64_t now,
                                           std::int64_t thresholdMs) {
  using GapKind = DaySnapshot::IdleGap::Kind;
  std::vector<DaySnapshot::IdleGap> gaps;
  for (const DayEvent& event : dayEvents) {
    GapKind kind;
    if (event.kind == DayEvent::Kind::break_) {
      kind = GapKind::break_;
    } else if (event.kind == DayEvent::Kind::unobserved) {
      kind = GapKind::unobserved;
    } else {
      continue;
    }
    const std::int64_t end = std::min(now, event.end);
    if (event.start < end) gaps.push_back({kind, event.start, end});
  }
  const std::size_t eventGapCount = gaps.size();

  if (!segments.empty()) {
    std::int64_t runningEnd = segments.front().end;
    for (std::size_t i = 1; i < segments.size(); ++i) {
      const DaySnapshot::Segment& segment = segments[i];
      const __int128 gap = static_cast<__int128>(segment.start) - runningEnd;
      if (gap >= thresholdMs && gap > 0) {
        bool covered = false;
        for (std::size_t e = 0; e < eventGapCount && !covered; ++e) {
          covered = gaps[e].start < segment.start && gaps[e].end > runningEnd;
        }
        if (!covered) gaps.push_back({GapKind::betweenBlocks, runningEnd, segment.start});
      }
      runningEnd = std::max(runningEnd, segment.end);
    }
  }

  std::stable_sort(gaps.begin(), gaps.end(),
                   [](const DaySnapshot::IdleGap& a, const DaySnapshot::IdleGap& b) {
                     return a.start != b.start ? a.start < b.start : a.end < b.end;
                   });
  return gaps;
}

}  // namespace DaySnapshotBuilder

}  // namespace orlune
