#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {

inline constexpr std::int64_t kDayTestHour = 3'600'000;
// 2024-03-04 00:00 UTC, a Monday.
inline constexpr std::int64_t kDayTestMonday = 1'709'510'400'000;

inline std::int64_t dayTestAt(int dayOffset, double hour) {
  return kDayTestMonday + dayOffset * 24 * kDayTestHour + static_cast<std::int64_t>(hour * kDayTestHour);
}

// A block row as the tests need it; the day key comes from the start in UTC.
struct DayTestBlock {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string bundleID = "com.editor";
  std::string appName = "Editor";
  std::optional<std::int64_t> thingID;
  std::optional<std::string> siteDomain;
  std::string category = "Development";
  std::string workType = "Coding";
  std::optional<std::string> day;  // default: the start's UTC day
};

inline std::int64_t insertDayTestBlock(Connection& c, const DayTestBlock& b) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id, "
      "site_domain, work_type) VALUES (?, ?, ?, ?, ?, 'app', ?, ?, ?, ?)",
      b.start, b.end, b.appName, b.bundleID, b.category, b.day ? *b.day : dayKey(b.start, Calendar::utc()),
      b.thingID, b.siteDomain, b.workType);
  return c.lastInsertRowId();
}

inline void insertDayTestThing(Connection& c, std::int64_t id) {
  c.runWith("INSERT INTO things (id, identity_key, label, kind, anchors) VALUES (?, ?, 'Thing', 'doc', '[]')",
            id, "doc:t" + std::to_string(id));
}

}  // namespace orlune::testing
