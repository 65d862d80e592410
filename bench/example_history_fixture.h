#pragma once

// The example history, for the benchmarks that need a realistic day: six
// weeks of one person's work (projects worked in stretches of 20 to 90
// minutes, meetings, reviews, chat) recorded by the capture engine from a
// scripted desktop and settled by the app itself, streams, summaries and
// rollups included. tools/make_example_history.sh makes it; the benchmarks
// read the folder it prints from ORLUNE_EXAMPLE_HISTORY, else the newest
// one under <temp>/orlune-bench. Its last day is "today", at its end. The
// generated histories stay for the scale benchmarks: their days interleave
// every app and stream every few minutes, which no person's day does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "base/calendar.h"
#include "history_fixture.h"

namespace orlune::bench {

struct ExampleHistory {
  std::filesystem::path journal;  // <folder>/settled/Orlune/journal.db
  std::int64_t nowMs = 0;         // the end of its recording
  std::string lastDay;            // the day of nowMs
  std::string zone;               // the zone its days are keyed in
  Calendar calendar() const { return Calendar::inZone(zone).value_or(Calendar::utc()); }
};

// What tells a benchmark without it where it comes from.
inline constexpr const char* kNoExampleHistory =
    "no example history: make one with tools/make_example_history.sh <release build> (or name its folder "
    "in ORLUNE_EXAMPLE_HISTORY)";

// The settled example history, or none when it has not been made.
inline std::optional<ExampleHistory> exampleHistory() {
  std::filesystem::path folder;
  if (const char* named = std::getenv("ORLUNE_EXAMPLE_HISTORY"); named != nullptr && *named != '\0') {
    folder = named;
  } else {
    std::error_code error;
    std::filesystem::file_time_type newest;
    for (const auto& entry : std::filesystem::directory_iterator(benchFolder(), error)) {
      if (entry.path().filename().string().rfind("example-history-", 0) != 0) continue;
      const auto now = entry.path() / "now";
      if (!std::filesystem::exists(entry.path() / "settled" / "Orlune" / "journal.db") ||
          !std::filesystem::exists(now))
        continue;
      const auto written = std::filesystem::last_write_time(now, error);
      if (folder.empty() || written > newest) {
        folder = entry.path();
        newest = written;
      }
    }
  }
  if (folder.empty()) return std::nullopt;
  ExampleHistory history;
  history.journal = folder / "settled" / "Orlune" / "journal.db";
  // "<epoch ms> <day> <hh:mm:ss> <zone>"
  std::ifstream now(folder / "now");
  std::string time;
  if (!std::filesystem::exists(history.journal) ||
      !(now >> history.nowMs >> history.lastDay >> time >> history.zone))
    return std::nullopt;
  return history;
}

}  // namespace orlune::bench
