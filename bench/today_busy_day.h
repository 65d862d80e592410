#pragma once

#include <cstdint>
#include <string>

#include "model/day/day_snapshot.h"

namespace orlune::today_bench {

// A busy Monday in UTC from 08:00: segments of 17 s over five streams with
// their documents, issues, sites and personal time, a meeting every 400
// segments and a break every 500.
inline constexpr std::int64_t kBenchDayStart = 1'797'206'400'000 + 8 * 3'600'000;  // 08:00 on a Monday, UTC
inline constexpr std::int64_t kBenchSegmentMs = 17'000;

inline DaySnapshot busyDay(int segmentCount) {
  DaySnapshot day;
  day.day = "2026-12-14";
  for (auto weekday : {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday,
                       ISOWeekday::friday})
    day.config.workingHours[weekday] = WorkingTimeRange{9 * 60, 17 * 60};
  std::int64_t t = kBenchDayStart;
  for (int i = 0; i < segmentCount; ++i) {
    if (i % 400 == 399) {  // a meeting every 400 segments
      day.meetings.push_back({t, t + 1'800'000, std::string("Sync"), {}, WorkClass::work});
      t += 1'800'000 + 120'000;
    }
    if (i % 500 == 250) {  // a break
      day.idleGaps.push_back({DaySnapshot::IdleGap::Kind::break_, t, t + 1'200'000});
      t += 1'200'000;
    }
    DaySnapshot::Segment s;
    s.start = t;
    s.end = t + kBenchSegmentMs;
    s.appName = "App" + std::to_string(i % 7);
    s.bundleID = "org.app" + std::to_string(i % 7);
    s.category = i % 11 == 0 ? "Music" : "Development";
    s.workClass = i % 11 == 0 ? WorkClass::personal : WorkClass::work;
    const int pattern = (i / 20) % 8;
    if (pattern < 5) {
      s.streamID = pattern + 1;
      s.thingID = 1000 + i % 13;
      s.thingKind = EntityResolver::ThingKind::document;
      s.title = "Doc " + std::to_string(i % 13);
      s.resource = {DaySnapshot::ResourceRef::Kind::document, "/docs/" + std::to_string(i % 13)};
    } else if (pattern == 5) {
      s.thingID = 2000 + i % 5;
      s.thingKind = EntityResolver::ThingKind::issue;
      s.title = "Issue " + std::to_string(i % 5);
      s.resource = {DaySnapshot::ResourceRef::Kind::issue, "issue:" + std::to_string(i % 5)};
    } else {
      s.site = "site" + std::to_string(i % 3) + ".org";
    }
    day.segments.push_back(s);
    t += kBenchSegmentMs;
  }
  day.now = t + 900'000;
  return day;
}

}  // namespace orlune::today_bench
