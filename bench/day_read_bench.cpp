// Reading one day of 2,000 blocks into records (BlockQueries::fetchDay: the
// statement, the column decoding and the records) side by side with a bare C
// loop that steps the same statement through the SQLite API and touches every
// column. The target: records within 1.5 times the bare loop
// (BM_DayReadSideBySide reports the ratio).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "database/queries/day_queries.h"
#include "history_fixture.h"

namespace {

using namespace orlune;
using namespace orlune::bench;

constexpr const char* kDaySql =
    "SELECT blocks.*, site_identity.name AS orlune_site_name FROM blocks "
    "LEFT JOIN site_identity ON site_identity.domain = blocks.site_domain "
    "WHERE blocks.day = ? ORDER BY blocks.start_ts, blocks.end_ts, blocks.id";

struct DayFixture {
  std::filesystem::path path;
  std::string day;
};

const DayFixture& dayFixture() {
  static const DayFixture fixture = [] {
    HistoryShape shape;
    shape.blocks = 100'000;
    shape.blocksPerDay = 2'000;
    DayFixture out;
    out.path = historyFixture("days-of-2000", shape);
    out.day = dayKeyOf(kHistoryFirstStart - kHistoryFirstStart % kDayMs + 20 * kDayMs + 8 * 3'600'000);
    return out;
  }();
  return fixture;
}

std::size_t readRecords(Connection& c, const std::string& day) {
  return BlockQueries::fetchDay(c, day).size();
}

// Steps the rows and reads each column as its stored type, copying nothing.
std::size_t readBare(sqlite3_stmt* statement, const std::string& day, std::uint64_t& checksum) {
  sqlite3_bind_text(statement, 1, day.data(), static_cast<int>(day.size()), SQLITE_STATIC);
  std::size_t rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ++rows;
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
      switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
          checksum += static_cast<std::uint64_t>(sqlite3_column_int64(statement, i));
          break;
        case SQLITE_TEXT:
          checksum += reinterpret_cast<std::uintptr_t>(sqlite3_column_text(statement, i)) != 0;
          checksum += static_cast<std::uint64_t>(sqlite3_column_bytes(statement, i));
          break;
        default:
          break;
      }
    }
  }
  sqlite3_reset(statement);
  return rows;
}

void BM_DayReadRecords(benchmark::State& state) {
  const auto& fixture = dayFixture();
  auto c = Connection::open(fixture.path, {});
  std::size_t rows = 0;
  for (auto _ : state) rows = readRecords(*c, fixture.day);
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_DayReadBareSqlite(benchmark::State& state) {
  const auto& fixture = dayFixture();
  auto c = Connection::open(fixture.path, {});
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(c->handle(), kDaySql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  std::uint64_t checksum = 0;
  std::size_t rows = 0;
  for (auto _ : state) rows = readBare(statement, fixture.day, checksum);
  benchmark::DoNotOptimize(checksum);
  sqlite3_finalize(statement);
  state.counters["rows"] = static_cast<double>(rows);
}

// Both readers in turn on one connection; the counters hold each one's mean
// and their ratio.
void BM_DayReadSideBySide(benchmark::State& state) {
  const auto& fixture = dayFixture();
  auto c = Connection::open(fixture.path, {});
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(c->handle(), kDaySql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  std::uint64_t checksum = 0;
  double recordsMs = 0;
  double bareMs = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    rows = readRecords(*c, fixture.day);
    auto between = std::chrono::steady_clock::now();
    readBare(statement, fixture.day, checksum);
    auto ended = std::chrono::steady_clock::now();
    recordsMs += std::chrono::duration<double, std::milli>(between - began).count();
    bareMs += std::chrono::duration<double, std::milli>(ended - between).count();
  }
  benchmark::DoNotOptimize(checksum);
  sqlite3_finalize(statement);
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["records_ms"] = recordsMs / n;
  state.counters["bare_ms"] = bareMs / n;
  state.counters["ratio"] = bareMs > 0 ? recordsMs / bareMs : 0;
}

BENCHMARK(BM_DayReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayReadBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayReadSideBySide)->Unit(benchmark::kMillisecond);

}  // namespace
