#include "stores/stream_history_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_record.h"
#include "model/streams/stream_ownership.h"
#include "store_test_support.h"
#include "stores/stream_history_cache.h"
#include "stream_history_fixture.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::StoreTestRig;
using testing::TempDir;
using Read = StreamHistoryFile::Read;

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void putFileBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A run of the app: what the last one kept is read back, every day is read
// (each both ways), and what this run kept is written for the next.
struct LaunchRun {
  Read found;
  std::size_t ownershipsRead = 0;
};
LaunchRun runOnce(DatabaseQueue& queue, const StreamHistoryFile& file) {
  StreamHistoryCache kept;
  LaunchRun run{file.read(kept)};
  expectEveryDayEqual(queue, kept);
  run.ownershipsRead = kept.ownershipsRead();
  EXPECT_TRUE(file.write(kept));
  return run;
}

// Run after run, with a change to the history between two: each run reads
// every day as the full read does, and takes what the run before kept; an
// unchanged ownership is not read again.
TEST(StreamHistoryFile, EachRunReadsEveryDayAsTheFullReadWithWhatTheRunBeforeKept) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  TempDir cache;
  const StreamHistoryFile file(StreamHistoryFile::in(cache.path()), rig.database.path(), "1.0");

  const LaunchRun first = runOnce(queue, file);
  EXPECT_EQ(first.found, Read::absent);
  EXPECT_GE(first.ownershipsRead, 1u);
  ASSERT_TRUE(file.size());

  const LaunchRun unchanged = runOnce(queue, file);
  EXPECT_EQ(unchanged.found, Read::restored);
  EXPECT_EQ(unchanged.ownershipsRead, 0u) << "the kept ownership was read again";

  for (const auto& [change, write] : cacheHistoryChanges()) {
    SCOPED_TRACE(change);
    queue.write(write);
    EXPECT_EQ(runOnce(queue, file).found, Read::restored);
  }
}

// What was kept holds for the days whose revisions still match, and only
// for those: a day changed behind the kept file's back, with its revision
// renewed as every write of its blocks renews it, reads as stored.
TEST(StreamHistoryFile, ADayChangedSinceTheFileWasWrittenReadsAsStored) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  TempDir cache;
  const StreamHistoryFile file(StreamHistoryFile::in(cache.path()), rig.database.path(), "1.0");
  {
    StreamHistoryCache kept;
    expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
    ASSERT_TRUE(file.write(kept));
  }
  // Stream 1's things on day 10 given to a thing of no stream: the last
  // day's stream 1 loses that observed day.
  queue.write([](Connection& c) {
    c.runWith("UPDATE blocks SET thing_id = 25 WHERE day = ? AND thing_id BETWEEN 1 AND 8", cacheDay(10));
  });
  StreamHistoryCache kept;
  ASSERT_EQ(file.read(kept), Read::restored);
  EXPECT_EQ(kept.dayCount(), static_cast<std::size_t>(kCacheDays));
  const auto last = expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
  ASSERT_TRUE(last.streamObservationDays.contains(1));
  const auto& days = last.streamObservationDays.at(1);
  EXPECT_EQ(std::find(days.begin(), days.end(), cacheDay(10)), days.end());
}

// A file that is damaged, cut short, of another layout or of another
// database is never taken in: nothing is kept, and every day still reads
// as the full read.
TEST(StreamHistoryFile, ADamagedOrForeignFileIsIgnored) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StoreTestRig other;
  other.database.queue().write(writeCacheHistory);
  TempDir cache;
  const auto path = StreamHistoryFile::in(cache.path());
  const StreamHistoryFile file(path, rig.database.path(), "1.0");
  {
    StreamHistoryCache kept;
    expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
    ASSERT_TRUE(file.write(kept));
  }
  const std::string sound = fileBytes(path);
  ASSERT_GT(sound.size(), 64u);
  std::string otherDatabases;
  {
    StreamHistoryCache kept;
    expectKeptEqualsFresh(other.database.queue(), kept, cacheDay(kCacheDays - 1));
    ASSERT_TRUE(StreamHistoryFile(path, other.database.path(), "1.0").write(kept));
    otherDatabases = fileBytes(path);
  }
  const auto flipped = [&](std::size_t at) {
    std::string bytes = sound;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    Read found;
  };
  std::string otherBuilds;
  {
    StreamHistoryCache kept;
    expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
    ASSERT_TRUE(StreamHistoryFile(path, rig.database.path(), "1.1").write(kept));
    otherBuilds = fileBytes(path);
  }
  const std::vector<Case> cases = {
      {"empty", "", Read::unreadable},
      {"cut after the header", sound.substr(0, 16), Read::unreadable},
      {"cut in half", sound.substr(0, sound.size() / 2), Read::unreadable},
      {"cut by one byte", sound.substr(0, sound.size() - 1), Read::unreadable},
      {"a byte too many", sound + "x", Read::unreadable},
      // The frame's last bytes are its content's checksum. (A byte changed
      // in the middle of the compressed frame can leave the content as it
      // was, as when it moves a match to an equal run.)
      {"a byte changed in the content's checksum", flipped(sound.size() - 1), Read::unreadable},
      {"another layout", flipped(9), Read::unreadable},
      {"another kind of file", "SQLite format 3" + std::string(100, '\0'), Read::unreadable},
      {"another database's", otherDatabases, Read::foreign},
      {"another build's", otherBuilds, Read::foreign},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.what);
    putFileBytes(path, entry.bytes);
    StreamHistoryCache kept;
    EXPECT_EQ(file.read(kept), entry.found);
    EXPECT_TRUE(kept.keepsNothing());
    EXPECT_EQ(kept.dayCount(), 0u);
    expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
  }
  // The sound file, for contrast, is taken in.
  putFileBytes(path, sound);
  StreamHistoryCache kept;
  EXPECT_EQ(file.read(kept), Read::restored);
}

// The record inside the file, cut at any point, is refused whole: nothing
// is taken in, nothing is read past its end.
TEST(StreamHistoryFile, AKeptRecordCutShortAnywhereIsRefused) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache source;
  expectKeptEqualsFresh(queue, source, cacheDay(kCacheDays - 1));
  ByteWriter out;
  ASSERT_TRUE(source.writeKept(out));
  const std::string record = out.take();
  for (std::size_t size = 0; size < record.size(); ++size) {
    ByteReader in(std::string_view(record).substr(0, size));
    StreamHistoryCache kept;
    ASSERT_FALSE(kept.restoreKept(in)) << size;
    ASSERT_TRUE(kept.keepsNothing()) << size;
  }
  ByteReader whole(record);
  StreamHistoryCache kept;
  EXPECT_TRUE(kept.restoreKept(whole));
  EXPECT_EQ(kept.dayCount(), source.dayCount());
}

// The ownership as bytes reads back equal to the loaded one, answering
// every block as it does; the empty one too.
TEST(StreamHistoryFile, TheOwnershipReadsBackAsLoaded) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "loaded");
    const auto loaded = queue.read(
        [&](Connection& c) { return empty ? StreamOwnershipSnapshot() : StreamOwnershipSnapshot::load(c); });
    ByteWriter out;
    loaded.writeBytes(out);
    ByteReader in(out.bytes());
    const auto back = StreamOwnershipSnapshot::readBytes(in);
    ASSERT_TRUE(back);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(*back, loaded);
    for (int thing = 1; thing <= 28; ++thing)
      for (int day = 0; day < kCacheDays; day += 3)
        EXPECT_EQ(back->owner(thing, cacheBlockStart(day, 1), cacheBlockStart(day, 1) + 300'000),
                  loaded.owner(thing, cacheBlockStart(day, 1), cacheBlockStart(day, 1) + 300'000))
            << thing << " " << day;
  }
}

// A file is never taken in over what a run already keeps.
TEST(StreamHistoryFile, WhatIsKeptAlreadyStays) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  TempDir cache;
  const StreamHistoryFile file(StreamHistoryFile::in(cache.path()), rig.database.path(), "1.0");
  StreamHistoryCache kept;
  expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
  ASSERT_TRUE(file.write(kept));
  queue.write([](Connection& c) { c.runWith("DELETE FROM blocks WHERE day = ?", cacheDay(3)); });
  expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
  EXPECT_EQ(file.read(kept), Read::unused);
  EXPECT_FALSE(kept.keepsNothing());
  expectEveryDayEqual(queue, kept);
}

}  // namespace
}  // namespace orlune
