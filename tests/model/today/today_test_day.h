#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/day/day_facts.h"
#include "model/day/day_snapshot.h"

namespace orlune::today_testing {

inline constexpr std::int64_t kMinute = 60'000;
// Monday 2026-12-14 00:00 UTC.
inline constexpr std::int64_t kMidnight = 1'797'206'400'000;

// The instant of a wall-clock time on the test day, in UTC.
inline std::int64_t at(int hour, double minute = 0) {
  return kMidnight + hour * 60 * kMinute + static_cast<std::int64_t>(minute * kMinute);
}

// A day under construction: segments, meetings and gaps in UTC on Monday,
// working hours 09:00–17:00 on weekdays.
struct TestDay {
  DaySnapshot snapshot;

  explicit TestDay(std::int64_t now) {
    snapshot.day = "2026-12-14";
    snapshot.now = now;
    for (auto day : {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday,
                     ISOWeekday::friday})
      snapshot.config.workingHours[day] = WorkingTimeRange{9 * 60, 17 * 60};
  }

  // A segment of a stream whose thing is a document with the given title.
  DaySnapshot::Segment& stream(std::int64_t id, std::int64_t from, std::int64_t to,
                               std::optional<std::string> title = std::nullopt) {
    DaySnapshot::Segment s;
    s.start = from;
    s.end = to;
    s.appName = "Editor";
    s.bundleID = "org.editor";
    s.category = "Development";
    s.streamID = id;
    s.thingID = id * 100;
    s.thingKind = EntityResolver::ThingKind::document;
    s.title = std::move(title);
    s.resource = {DaySnapshot::ResourceRef::Kind::document, "/doc/" + std::to_string(id)};
    s.workClass = WorkClass::work;
    snapshot.segments.push_back(s);
    return snapshot.segments.back();
  }

  // A segment of an item (a document without a stream).
  DaySnapshot::Segment& item(std::int64_t thingID, std::int64_t from, std::int64_t to,
                             std::optional<std::string> title = std::nullopt) {
    auto& s = stream(0, from, to, std::move(title));
    s.streamID.reset();
    s.thingID = thingID;
    s.resource = {DaySnapshot::ResourceRef::Kind::document, "/item/" + std::to_string(thingID)};
    return s;
  }

  // A segment of an app without a thing (everything else).
  DaySnapshot::Segment& app(std::string bundleID, std::int64_t from, std::int64_t to,
                            WorkClass workClass = WorkClass::work, std::string category = "Communication") {
    DaySnapshot::Segment s;
    s.start = from;
    s.end = to;
    s.appName = bundleID;
    s.bundleID = bundleID;
    s.category = std::move(category);
    s.resource = {DaySnapshot::ResourceRef::Kind::app, bundleID};
    s.workClass = workClass;
    snapshot.segments.push_back(s);
    return snapshot.segments.back();
  }

  DaySnapshot::Meeting& meeting(std::int64_t from, std::int64_t to, WorkClass workClass = WorkClass::work) {
    snapshot.meetings.push_back({from, to, std::string("Sync"), {}, workClass});
    return snapshot.meetings.back();
  }

  void idle(std::int64_t from, std::int64_t to) {
    snapshot.idleGaps.push_back({DaySnapshot::IdleGap::Kind::break_, from, to});
  }

  DayFacts facts() const { return DayFacts(snapshot); }
};

}  // namespace orlune::today_testing
