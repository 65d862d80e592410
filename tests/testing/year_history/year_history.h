#pragma once

// A heavy user's year for the benchmarks and end-to-end tests: blocks over
// many working days (editors, terminals, browsers on many sites, chat,
// meetings), the things they are about with their anchors, copy edges, pins,
// meeting spans, calendar events, day rollups and day events, written into a
// real migrated database. Deterministic: the same shape (seed included) gives
// the same contents. Days are keyed in a fixed zone with daylight-saving
// changes (Europe/Berlin); the two change days of the year are working days.
//
// The file of a shape is built once and kept under <temp>/orlune-bench; its
// name carries a digest of the migration list, the generator's revision and
// the shape, so a schema change builds a new one. Work on a YearHistoryCopy.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orlune {
class Calendar;
class Connection;
}  // namespace orlune

namespace orlune::testing {

inline constexpr const char* kYearHistoryZone = "Europe/Berlin";

struct YearHistoryShape {
  std::uint64_t seed = 20'250'102;
  int activeDays = 250;
  int blocks = 300'000;
  int peakDayBlocks = 3'000;  // on one day; every other day has fewer
  int pages = 25'000;
  int documents = 8'000;
  int repositories = 3'000;
  int otherThings = 4'000;  // issues, pull requests, chat channels, apps
  int anchoredThings = 6'000;
  int qualifiedAnchors = 400;  // canonical anchors with work on 2+ days and 30+ min
  int copyEdges = 20'000;
  int pins = 300;
  int meetingSpans = 1'500;
  int events = 8'000;
  bool operator==(const YearHistoryShape&) const = default;

  // The full year times factor (at least a few days, things and anchors).
  // Per-day activity stays that of the full year: a smaller shape has fewer
  // days, not emptier ones; the peak day keeps its 3,000 blocks.
  static YearHistoryShape scaled(double factor);
  // 2 % of the year: five days around the spring daylight-saving change.
  static YearHistoryShape small() { return scaled(0.02); }
};

// What the generator wrote.
struct YearHistorySummary {
  std::string zone;
  std::vector<std::string> days;  // the active days, ascending
  std::string firstDay;
  std::string lastDay;
  std::string peakDay;
  std::int64_t peakDayBlocks = 0;
  std::int64_t blocks = 0;
  std::int64_t things = 0;
  std::int64_t pages = 0;
  std::int64_t documents = 0;
  std::int64_t repositories = 0;
  std::int64_t anchoredThings = 0;
  std::int64_t anchors = 0;           // distinct anchors over all things
  std::int64_t qualifiedAnchors = 0;  // canonical anchors that qualify once merge pins apply
  std::int64_t copyEdges = 0;
  std::int64_t pins = 0;
  std::int64_t mergePins = 0;
  std::int64_t meetingSpans = 0;
  std::int64_t events = 0;
  bool operator==(const YearHistorySummary&) const = default;
};

// The calendar the days are keyed in (kYearHistoryZone).
Calendar yearHistoryCalendar();

// Writes the shape into c, a freshly migrated, empty database, inside the
// caller's transaction.
YearHistorySummary writeYearHistory(Connection& c, const YearHistoryShape& shape);

// Creates the database file at path (which must not exist), migrates it and
// writes the shape in one transaction. What yearHistoryFixture builds.
YearHistorySummary buildYearHistoryFile(const std::filesystem::path& path, const YearHistoryShape& shape);

// The cached file of the shape, built when missing. Never write to it: copy it.
std::filesystem::path yearHistoryFixture(const YearHistoryShape& shape = {});

// The summary of the shape (cheap: no database is read).
YearHistorySummary yearHistorySummary(const YearHistoryShape& shape = {});

// A digest of the database's contents (every table's rows in order).
std::string yearHistoryContentDigest(const std::filesystem::path& file);

// A fresh working copy of the shape's fixture, removed with its log when
// destroyed.
class YearHistoryCopy {
 public:
  explicit YearHistoryCopy(const YearHistoryShape& shape = {});
  ~YearHistoryCopy();
  YearHistoryCopy(const YearHistoryCopy&) = delete;
  YearHistoryCopy& operator=(const YearHistoryCopy&) = delete;
  const std::filesystem::path& path() const { return path_; }
  const YearHistorySummary& summary() const { return summary_; }

 private:
  std::filesystem::path path_;
  YearHistorySummary summary_;
};

}  // namespace orlune::testing
