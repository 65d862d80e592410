#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "database/writes/captured_block_writes.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {

// A fully migrated database file of its own, copied from one migrated once
// per test binary.
class TestDatabase : public MigratedTestDatabase {};

// Writes fn under an injected failure of its 1st, 2nd, … statement until it
// runs through; after each failure the dumped tables must be as before.
// Returns how many failures were injected.
int sweepInjectedFailures(TestDatabase& db, const std::vector<std::string>& tables,
                          const std::function<void()>& write);

// Removes "user:password@" from addresses, like the things area's sanitiser
// does for the cases the tests use; an address needs "://" and a host.
class StrippingLinkCleaner final : public CapturedLinkCleaner {
 public:
  std::optional<std::string> sanitizedURL(std::string_view url) const override;
  std::string sanitizeURLsInText(std::string_view text) const override;
};

// Records the calls of the writes; the rollup answer is chosen per day.
class RecordingDerivedDayWriters final : public DerivedDayWriters {
 public:
  std::vector<std::string> calls;
  std::set<std::string> changedRollupDays;
  bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                   std::int64_t nowMs, const Calendar& calendar) override;
  void invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days, std::int64_t nowMs,
                             const Calendar& calendar) override;
  void refreshDerivedDays(Connection& connection, const std::set<std::string>& days, std::int64_t nowMs,
                          const Calendar& calendar) override;
  void rederiveOverlappingYouProfileDays(Connection& connection,
                                         const std::vector<MillisecondInterval>& intervals,
                                         std::int64_t nowMs, const Calendar& calendar) override;
};

// Epoch milliseconds of a UTC wall time.
std::int64_t utcMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace orlune::testing
