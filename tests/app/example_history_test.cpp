// The example history's recorder: a short morning recorded twice gives the
// same journal, row for row, and what it records is what the app records
// from such a morning (blocks in the zone's day, the standup detected and
// linked to its calendar event, the calendar synced from its folder).
#include "example_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

std::int64_t exampleCount(const std::filesystem::path& journal, const char* sql) {
  Connection::Options options;
  options.readOnly = true;
  options.walJournal = false;
  return Connection::open(journal, options)->queryInt64(sql).value_or(-1);
}

TEST(ExampleHistory, AShortMorningRecordedTwiceIsTheSameRowForRow) {
  testing::TempDir dir;
  const auto shape = example::ExampleHistoryShape::shortMorning();
  // Both into one folder (the calendar's source is named by its path); the
  // first moved aside before the second.
  const auto a = example::recordExampleHistory(dir.path() / "data", shape);
  std::filesystem::rename(dir.path() / "data", dir.path() / "first");
  const auto b = example::recordExampleHistory(dir.path() / "data", shape);
  const auto journalA = dir.path() / "first" / "Orlune" / "journal.db";
  const auto journalB = dir.path() / "data" / "Orlune" / "journal.db";
  EXPECT_EQ(example::exampleHistoryDigest(journalA), example::exampleHistoryDigest(journalB));
  EXPECT_EQ(a.endMs, b.endMs);
  EXPECT_EQ(a.lastDay, "2025-02-03");
  // 09:50 in Berlin, the end the shape asks for.
  EXPECT_EQ(a.endMs, 1'738'572'600'000);

  EXPECT_GT(a.blocks, 10);
  EXPECT_EQ(exampleCount(journalA, "SELECT COUNT(*) FROM blocks WHERE day != '2025-02-03'"), 0);
  // The 09:30 standup: detected from the meeting room in front and linked
  // to the calendar's event.
  EXPECT_EQ(
      exampleCount(journalA,
                   "SELECT COUNT(*) FROM meeting_spans JOIN events ON events.id = meeting_spans.event_id "
                   "WHERE events.title = 'Platform standup'"),
      1);
  EXPECT_GT(a.events, 5);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "first" / "calendars" / "work" / "platform-standup.ics"));
  // The zone is known from the start, as a first launch records it: one
  // observed era from time 0, so no recorded day has an assumed zone.
  EXPECT_EQ(
      exampleCount(journalA,
                   "SELECT COUNT(*) FROM civil_time_eras WHERE zone_id = 'Europe/Berlin' AND from_ts = 0 "
                   "AND assumed = 0"),
      1);
  EXPECT_EQ(exampleCount(journalA, "SELECT COUNT(*) FROM civil_time_eras"), 1);
  // The recording ends as a quit does, for the app to take over.
  EXPECT_EQ(
      exampleCount(journalA, "SELECT COUNT(*) FROM meta WHERE key = 'captureStopCause' AND value = 'quit'"),
      1);
}

TEST(ExampleHistory, AJournalAlreadyThereIsRefused) {
  testing::TempDir dir;
  const auto shape = example::ExampleHistoryShape::shortMorning();
  std::filesystem::create_directories(dir.path() / "data" / "Orlune");
  { std::ofstream(dir.path() / "data" / "Orlune" / "journal.db") << "kept"; }
  EXPECT_THROW(example::recordExampleHistory(dir.path() / "data", shape), std::runtime_error);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "data" / "Orlune" / "journal.db"), 4u);
}

}  // namespace
}  // namespace orlune
