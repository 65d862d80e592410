// A year of the desktop's calendars read through the calendar service
// (Evolution Data Server, private to the benchmark, on a bus of its own):
// 1,000 events of one local calendar over a year, a few of them series with
// attendees, read in one window by the store the app reads them with. The
// target is under 200 ms a read. The first read (opening the service's
// calendar) is not measured.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "platform/eds_bridge_connection.h"
#include "platform/eds_calendar_store.h"
#include "testing/test_eds.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

std::int64_t benchUtcMs(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  return static_cast<std::int64_t>(::timegm(&parts)) * 1000;
}

std::string benchStamp(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
  return stamp;
}

// 990 one-off meetings, and ten weekly series of 52 weeks each counting as
// one event.
std::string yearOfEvents(std::int64_t yearStart) {
  std::string vevents;
  for (int i = 0; i < 990; ++i) {
    const std::int64_t start =
        yearStart + 9 * 3'600'000 + static_cast<std::int64_t>(i) * 31'500'000'000 / 990;
    vevents += "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(i) + "\r\nDTSTART:" + benchStamp(start) +
               "\r\nDURATION:PT45M\r\nSUMMARY:Project " + std::to_string(i % 40) +
               " review\r\nLOCATION:Room " + std::to_string(i % 9) +
               "\r\nORGANIZER;CN=Ann:mailto:ann@example.com\r\n"
               "ATTENDEE;CN=Bob;PARTSTAT=ACCEPTED:mailto:bob@example.com\r\n"
               "ATTENDEE;PARTSTAT=NEEDS-ACTION:mailto:me@example.com\r\nEND:VEVENT\r\n";
  }
  for (int i = 0; i < 10; ++i) {
    vevents += "BEGIN:VEVENT\r\nUID:bench-series-" + std::to_string(i) +
               "\r\nDTSTART:" + benchStamp(yearStart + (10 + i) * 3'600'000) +
               "\r\nDURATION:PT30M\r\nRRULE:FREQ=WEEKLY;COUNT=52\r\nSUMMARY:Standup " + std::to_string(i) +
               "\r\nEND:VEVENT\r\n";
  }
  return vevents;
}

void BM_EdsReadOfAYear(benchmark::State& state) {
  static testing::TestEds* eds = [] {
    auto* made = new testing::TestEds(ORLUNE_EDS_TEST_CLIENT);
    if (made->available()) {
      made->useInThisProcess();
      made->addCalendar("bench-year", "Year", "#3465a4");
      made->put("bench-year", yearOfEvents(benchUtcMs(2031, 1, 1)));
    }
    return made;
  }();
  if (!eds->available()) {
    state.SkipWithError(eds->unavailable().c_str());
    return;
  }
  EdsBridgeConnection::Options bridge;
  bridge.program = ORLUNE_EDS_BRIDGE;
  EdsCalendarStore::Options options;
  options.bridge = std::make_shared<EdsBridgeConnection>(bridge);
  options.ownAddresses = {"me@example.com"};
  EdsCalendarStore store(options);
  const std::int64_t start = benchUtcMs(2031, 1, 1);
  const std::int64_t end = benchUtcMs(2032, 1, 1);
  auto first = store.events(start, end);
  if (!first) {
    state.SkipWithError("the calendars could not be read");
    return;
  }
  std::size_t occurrences = 0;
  for (auto _ : state) {
    auto events = store.events(start, end);
    if (!events) {
      state.SkipWithError("a read failed");
      return;
    }
    occurrences = events->size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["occurrences"] = static_cast<double>(occurrences);
}
BENCHMARK(BM_EdsReadOfAYear)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orlune
