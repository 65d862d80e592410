#pragma once

// The example history: weeks of a person's work recorded by the real
// capture engine, second by second, from a scripted desktop and a manual
// clock, into a data folder laid out as the app keeps it:
//
//   <data>/Orlune/journal.db               the journal, opened as the app opens it
//   <data>/Orlune/calendar-folders.json    the calendar settings (the person's address)
//   <data>/calendars/{work,personal}/      the calendars, a vdir root of .ics files
//
// The calendar is synced into the journal every working morning by the
// app's calendar service, and meetings are detected by the app's meeting
// tracker, as the running app does. What the app derives on its own time
// (streams, summaries, the profile, plans) is left to the app: run it over
// the folder (tools/make_example_history.sh).
//
// Deterministic: the same shape gives the same journal, row for row.

#include <cstdint>
#include <filesystem>
#include <string>

#include "example_day_plan.h"

namespace orlune::example {

struct ExampleHistoryOutcome {
  std::int64_t endMs = 0;  // the last instant recorded: the pictures' "now"
  std::string lastDay;
  std::int64_t blocks = 0;
  std::int64_t meetingSpans = 0;
  std::int64_t events = 0;
};

// Records the shape into `dataFolder`, which must not hold a journal yet.
// `readerProgram`: the calendar reader; empty: the one beside this program.
ExampleHistoryOutcome recordExampleHistory(const std::filesystem::path& dataFolder,
                                           const ExampleHistoryShape& shape,
                                           const std::filesystem::path& readerProgram = {});

// A digest of every row of the journal, each table in a fixed order,
// without the revision tokens the schema draws at random. Two recordings
// of one shape into the same folder digest alike (the calendar's source is
// named by its folder's path, so recordings in two folders differ there).
std::string exampleHistoryDigest(const std::filesystem::path& journal);

}  // namespace orlune::example
