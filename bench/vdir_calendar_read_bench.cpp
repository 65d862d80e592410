// Reading the calendar folders through the calendar reader process, within
// the budget of one read (VdirCalendarStore::Limits::maxTimePerRead, 60 s):
// - "single file": one 64 MiB calendar file (a six-year export: about
//   128,000 events with a time zone, folded lines and weekly series), of
//   which a 28-day window is read;
// - "many files": 20,000 one-event files, the vdir layout of a synced
//   calendar, every event inside the window.
// Each reports the events read, the app's peak resident size while reading
// (VmHWM, reset first) and the reader process's own (its VmHWM as it
// reports it: getrusage of a spawned child starts from the parent's). The
// folders are generated once into /tmp/orlune-vdir-read-bench.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vdir_calendar_store.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

const fs::path kVdirBenchRoot = "/tmp/orlune-vdir-read-bench";
constexpr std::int64_t kVdirBenchWindowStart = 1'717'200'000'000;  // 2024-06-01T00:00:00Z
constexpr std::int64_t kVdirBenchWindowEnd = kVdirBenchWindowStart + 28 * 86'400'000LL;
constexpr std::uintmax_t kVdirBenchFileBytes = 64u << 20;
constexpr int kVdirBenchFiles = 20'000;

const char* const kVdirBenchZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "TZNAME:CEST\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// One event on a day of 2020–2025 (every 50th a weekly series), its
// description folded at 75 octets as calendar exports write it.
std::string vdirBenchEvent(int i, int year, int month, int day) {
  const std::string date = std::to_string(year) + twoDigits(month) + twoDigits(day);
  const int hour = 8 + i % 9;
  std::string description = "Agenda: review the numbers\\, agree on owners and next steps for project " +
                            std::to_string(i % 40) + ". Join at https://zoom.us/j/" +
                            std::to_string(100000 + i);
  std::string folded;
  for (std::size_t at = 0; at < description.size(); at += 60) {
    folded += (at == 0 ? "DESCRIPTION:" : "\r\n ") + description.substr(at, 60);
  }
  std::string event = "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) +
                      "@example.com\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=Europe/Berlin:" + date + "T" +
                      twoDigits(hour) + "0000\r\nDTEND;TZID=Europe/Berlin:" + date + "T" + twoDigits(hour) +
                      "3000\r\nSUMMARY:Meeting " + std::to_string(i) + " about the quarterly planning\r\n" +
                      folded + "\r\nLOCATION:Room " + std::to_string(i % 40) +
                      "\r\nORGANIZER;CN=Ada Lovelace:mailto:ada@example.com\r\n"
                      "ATTENDEE;CN=Bob;PARTSTAT=ACCEPTED:mailto:bob@example.com\r\n"
                      "ATTENDEE;CN=Me;PARTSTAT=NEEDS-ACTION:mailto:me@example.com\r\n";
  if (i % 50 == 0) event += "RRULE:FREQ=WEEKLY;COUNT=200\r\n";
  return event + "END:VEVENT\r\n";
}

void writeVdirBenchFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

const fs::path& vdirBenchFolders() {
  static const fs::path root = [] {
    const fs::path single = kVdirBenchRoot / "single" / "export" / "calendar.ics";
    std::error_code ec;
    if (!fs::exists(single, ec) || fs::file_size(single, ec) < kVdirBenchFileBytes - (1u << 20)) {
      std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
      text += kVdirBenchZone;
      for (int i = 0; text.size() < kVdirBenchFileBytes - 1024; ++i) {
        const int day = i % (6 * 336);
        text += vdirBenchEvent(i, 2020 + day / 336, 1 + day % 336 / 28, 1 + day % 28);
      }
      text += "END:VCALENDAR\r\n";
      writeVdirBenchFile(single, text);
    }
    const fs::path many = kVdirBenchRoot / "many" / "work";
    if (!fs::exists(many / ("event-" + std::to_string(kVdirBenchFiles - 1) + ".ics"), ec)) {
      for (int i = 0; i < kVdirBenchFiles; ++i) {
        const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" +
                                 std::string(kVdirBenchZone) + vdirBenchEvent(i + 1, 2024, 6, 1 + i % 28) +
                                 "END:VCALENDAR\r\n";
        writeVdirBenchFile(many / ("event-" + std::to_string(i) + ".ics"), text);
      }
    }
    return kVdirBenchRoot;
  }();
  return root;
}

// This process's peak resident size since the last reset (VmHWM).
double vdirBenchAppPeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Starts the app's peak afresh, so generating the folders does not count.
void resetVdirBenchAppPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void readVdirBenchFolder(benchmark::State& state, const fs::path& root) {
  std::size_t events = 0;
  std::uint64_t readerPeak = 0;
  resetVdirBenchAppPeak();
  for (auto _ : state) {
    // A new store each time: nothing remembered from the read before.
    VdirCalendarStore store({root, {"me@example.com"}});
    const auto read = store.events(kVdirBenchWindowStart, kVdirBenchWindowEnd);
    if (!read) {
      state.SkipWithError("the read failed");
      return;
    }
    events = read->size();
    readerPeak = std::max(readerPeak, store.lastReaderPeakBytes());
    benchmark::DoNotOptimize(events);
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["app_peak_rss_mib"] = vdirBenchAppPeakMiB();
  state.counters["reader_peak_rss_mib"] = static_cast<double>(readerPeak) / (1 << 20);
  state.counters["budget_s"] =
      std::chrono::duration<double>(VdirCalendarStore::Limits{}.maxTimePerRead).count();
}

void BM_VdirReadSingleFile64MiB(benchmark::State& state) {
  readVdirBenchFolder(state, vdirBenchFolders() / "single");
}
BENCHMARK(BM_VdirReadSingleFile64MiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_VdirReadTwentyThousandFiles(benchmark::State& state) {
  readVdirBenchFolder(state, vdirBenchFolders() / "many");
}
BENCHMARK(BM_VdirReadTwentyThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace orlune
