#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/calendar_status.h"
#include "model/streams/default_work_class.h"
#include "things/thing_kind.h"
#include "settings/working_schedule.h"

namespace orlune {

class DaySnapshotDayStore;
class DaySnapshotPanelStore;

// One day's recorded activity at one instant, reduced to what the day's
// models reason about: its segments of activity, meetings and idle gaps, the
// state of the calendar data and the two settings that shape the day. Built
// on demand (by DaySnapshot::live and DaySnapshotBuilder); never stored.
//
// Guarantees of the builder: every segment, meeting and idle gap has
// start < end <= now; consecutive meetings are at least 120,000 ms apart;
// segments keep block order and may touch; nothing is clipped to the
// calendar day.
struct DaySnapshot {
  // What can be reopened for a segment.
  struct ResourceRef {
    enum class Kind : std::uint8_t { url, document, issue, pullRequest, repository, app };
    Kind kind = Kind::app;
    std::string value;  // the URL, path, identity key or bundle id
    bool operator==(const ResourceRef&) const = default;
  };

  // One block of the day as the day models see it.
  struct Segment {
    std::int64_t start = 0;
    std::int64_t end = 0;  // clipped to the snapshot's now; > start
    std::string appName;
    std::string bundleID;
    std::optional<std::string> site;  // the block's site domain as stored
    std::string category;             // the stored category name, unchanged
    std::optional<std::string> workType;
    std::optional<std::int64_t> thingID;
    std::optional<EntityResolver::ThingKind> thingKind;
    std::optional<std::int64_t> streamID;
    std::optional<std::string> title;
    ResourceRef resource;
    WorkClass workClass = WorkClass::unknown;
    bool operator==(const Segment&) const = default;
  };

  // A merged meeting: detected spans and "Meeting" segments less than two
  // minutes apart.
  struct Meeting {
    std::int64_t start = 0;
    std::int64_t end = 0;              // never after now
    std::optional<std::string> title;  // of the best span's event
    std::vector<std::string> attendees;
    WorkClass workClass = WorkClass::unknown;
    bool operator==(const Meeting&) const = default;
  };

  struct IdleGap {
    enum class Kind : std::uint8_t { unobserved, break_, betweenBlocks };
    Kind kind = Kind::betweenBlocks;
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const IdleGap&) const = default;
  };

  struct Config {
    std::map<ISOWeekday, WorkingTimeRange> workingHours;
    std::int64_t idleMinutes = 0;
    bool operator==(const Config&) const = default;
  };

  std::string day;
  std::int64_t now = 0;
  std::vector<Segment> segments;
  std::vector<Meeting> meetings;
  std::vector<IdleGap> idleGaps;
  CalendarTruthStatus calendarStatus = CalendarTruthStatus::checking;
  Config config;

  bool operator==(const DaySnapshot&) const = default;

  // The Today panel's snapshot of the open day at now, from the day store's
  // blocks (the open block included), ownership, day events and sources and
  // the panel store's calendar state ("checking" until it has one). Runs
  // where the stores live (the main thread).
  static DaySnapshot live(const DaySnapshotDayStore& dayStore, const DaySnapshotPanelStore& panelStore,
                          std::int64_t now);
};

// Raw values, as written in JSON: "url", "document", "issue", "pullRequest",
// "repository", "app"; "unobserved", "break", "betweenBlocks"; "work",
// "personal", "unknown". Parsing takes exactly those texts (letter case
// counts).
std::string_view rawValue(DaySnapshot::ResourceRef::Kind kind);
std::optional<DaySnapshot::ResourceRef::Kind> resourceKindFromRawValue(std::string_view raw);
std::string_view rawValue(DaySnapshot::IdleGap::Kind kind);
std::optional<DaySnapshot::IdleGap::Kind> idleGapKindFromRawValue(std::string_view raw);
std::string_view workClassRawValue(WorkClass workClass);
std::optional<WorkClass> workClassFromRawValue(std::string_view raw);

// Hashes consistent with equality, for sets and maps of these values.
struct DaySnapshotResourceHash {
  std::size_t operator()(const DaySnapshot::ResourceRef& ref) const;
};

}  // namespace orlune
