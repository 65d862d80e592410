// Crash records read back at the next launch: untrusted bytes (a crash while
// writing leaves them short), checked, then turned into crash inputs with
// frames resolved against the saved maps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "diagnostics/crash_summary_from_input.h"
#include "platform/crash_record_folder.h"
#include "platform/crash_record_layout.h"
#include "platform/crash_record_reader.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

constexpr const char* kRecordMaps =
    "55d000000000-55d000001000 r--p 00000000 08:01 100 /opt/orlune/bin/orlune\n"
    "55d000001000-55d000005000 r-xp 00001000 08:01 100 /opt/orlune/bin/orlune\n"
    "7f0000000000-7f0000028000 r--p 00000000 08:01 200 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
    "7f0000028000-7f00001bd000 r-xp 00028000 08:01 200 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
    "7f0000300000-7f0000301000 r-xp 00000000 08:01 300 /tmp/gone/libplugin.so (deleted)\n"
    "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]\n"
    "7ffd00100000-7ffd00102000 r-xp 00000000 00:00 0                          [vdso]\n"
    "7ffe00000000-7ffe00001000 rw-p 00000000 00:00 0 \n";

struct RecordBytes {
  crash_record::Header header{};
  std::string maps = kRecordMaps;
  bool trailer = true;

  RecordBytes() {
    std::memcpy(header.magic, crash_record::kMagic, sizeof header.magic);
    header.layoutVersion = crash_record::kLayoutVersion;
    header.signal = SIGSEGV;
    header.signalCode = 1;
    header.seconds = 1'717'171'717;
    header.nanoseconds = 250'000'000;
    std::strcpy(header.threadName, "worker");
    std::strcpy(header.appVersion, "1.2.3");
    std::strcpy(header.appBuild, "45");
    const std::uint64_t frames[] = {0x55d000001234, 0x7f0000029000, 0x7f0000300010, 0x7ffd00100100, 0x1234};
    std::memcpy(header.frames, frames, sizeof frames);
    header.frameCount = 5;
  }

  std::string bytes() const {
    std::string out(reinterpret_cast<const char*>(&header), sizeof header);
    out += maps;
    if (trailer) {
      crash_record::Trailer end{};
      std::memcpy(end.magic, crash_record::kTrailerMagic, sizeof end.magic);
      end.mapsLength = maps.size();
      out.append(reinterpret_cast<const char*>(&end), sizeof end);
    }
    return out;
  }
};

std::vector<std::pair<std::string, std::uint64_t>> treeFrames(const std::string& json) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  const auto tree = nlohmann::json::parse(json);
  const nlohmann::json* node = &tree.at("callStacks").at(0).at("callStackRootFrames").at(0);
  while (true) {
    out.emplace_back(node->value("binaryName", std::string("-")),
                     node->value("offsetIntoBinaryTextSegment", 0ull));
    if (!node->contains("subFrames")) break;
    node = &node->at("subFrames").at(0);
  }
  return out;
}

TEST(CrashRecordTest, ReadsAWholeRecordAndResolvesItsFrames) {
  const auto record = parseCrashRecord(RecordBytes().bytes());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->linuxSignal, SIGSEGV);
  EXPECT_EQ(record->crashedAtMs, 1'717'171'717'250.0);
  EXPECT_EQ(record->threadName, "worker");
  EXPECT_EQ(record->maps, kRecordMaps);
  // Offsets from each file's lowest mapping; the deleted file keeps its
  // name; an address in no file mapping has neither.
  EXPECT_EQ(
      treeFrames(crashRecordCallStackTree(*record)),
      (std::vector<std::pair<std::string, std::uint64_t>>{
          {"orlune", 0x1234}, {"libc.so.6", 0x29000}, {"libplugin.so", 0x10}, {"[vdso]", 0x100}, {"-", 0}}));

  const CrashSummary summary = crashSummaryFromInput(crashRecordInput(*record, "12.11.0", "x86_64"));
  EXPECT_EQ(summary.signal, 11);
  EXPECT_EQ(summary.appVersion, "1.2.3");
  EXPECT_EQ(summary.appBuild, "45");
  EXPECT_EQ(summary.macOSVersion, "12.11.0");
  EXPECT_EQ(summary.architecture, ReportArchitecture::x86);
  EXPECT_EQ(summary.threadName, "worker");
  EXPECT_EQ(summary.crashedAt, "2024-05-31T16:08:37Z");
  EXPECT_EQ(summary.frames,
            (std::vector<CrashSummary::Frame>{
                {"orlune", 0x1234}, {"libc.so.6", 0x29000}, {"libplugin.so", 0x10}, {"unknown", 0x100}}));
}

TEST(CrashRecordTest, ARecordCutShortKeepsItsWholeMapLines) {
  RecordBytes cut;
  cut.trailer = false;
  std::string bytes = cut.bytes();
  bytes.resize(bytes.size() - 30);  // mid-line
  const auto record = parseCrashRecord(bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->maps.back(), '\n');
  EXPECT_LT(record->maps.size(), std::strlen(kRecordMaps));
  // Only the header: still a crash, without images.
  const auto bare = parseCrashRecord(bytes.substr(0, sizeof(crash_record::Header)));
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->maps.empty());
  EXPECT_TRUE(crashSummaryFromInput(crashRecordInput(*bare, "1.0.0", "x86_64")).frames.empty());
}

TEST(CrashRecordTest, BytesThatAreNoRecordAreRefused) {
  const std::string good = RecordBytes().bytes();
  EXPECT_FALSE(parseCrashRecord(""));
  EXPECT_FALSE(parseCrashRecord(good.substr(0, sizeof(crash_record::Header) - 1)));
  const auto changed = [](auto edit) {
    RecordBytes record;
    edit(record.header);
    return parseCrashRecord(record.bytes()).has_value();
  };
  EXPECT_FALSE(changed([](crash_record::Header& h) { h.magic[0] = 'X'; }));
  EXPECT_FALSE(changed([](crash_record::Header& h) { h.layoutVersion = 2; }));
  EXPECT_FALSE(changed([](crash_record::Header& h) { h.frameCount = crash_record::kMaxFrames + 1; }));
  EXPECT_FALSE(changed([](crash_record::Header& h) { h.messageLength = crash_record::kMessageBytes + 1; }));
  EXPECT_FALSE(changed([](crash_record::Header& h) { h.nanoseconds = 1'000'000'000; }));
  // Unterminated texts are cut at their field; invalid UTF-8 is replaced.
  RecordBytes odd;
  std::memset(odd.header.threadName, 'x', sizeof odd.header.threadName);
  odd.header.appVersion[0] = '\xff';
  const auto record = parseCrashRecord(odd.bytes());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->threadName, std::string(16, 'x'));
  EXPECT_EQ(record->appVersion.substr(0, 3), "\ufffd");
}

TEST(CrashRecordTest, SignalsTakeTheSummariesNumbersAndOnlyAbortsCarryTheMessage) {
  EXPECT_EQ(crashTableSignal(SIGSEGV), 11);
  EXPECT_EQ(crashTableSignal(SIGBUS), 10);
  EXPECT_EQ(crashTableSignal(SIGSYS), 12);
  EXPECT_EQ(crashTableSignal(SIGILL), 4);
  EXPECT_EQ(crashTableSignal(SIGTRAP), 5);
  EXPECT_EQ(crashTableSignal(SIGABRT), 6);
  EXPECT_EQ(crashTableSignal(SIGFPE), 8);

  RecordBytes aborted;
  aborted.header.signal = SIGABRT;
  const char message[] = "disk full";
  std::memcpy(aborted.header.message, message, sizeof message - 1);
  aborted.header.messageLength = sizeof message - 1;
  EXPECT_EQ(
      crashRecordInput(*parseCrashRecord(aborted.bytes()), "1.0.0", "x86_64").objectiveCExceptionMessage,
      "disk full");
  aborted.header.signal = SIGSEGV;
  EXPECT_EQ(
      crashRecordInput(*parseCrashRecord(aborted.bytes()), "1.0.0", "x86_64").objectiveCExceptionMessage,
      std::nullopt);
}

void writeRecordFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CrashRecordFolderTest, TakesUnlockedRecordsOnceAndLeavesLiveOnes) {
  testing::TempDir folder;
  RecordBytes older;
  older.header.seconds -= 60;
  writeRecordFile(folder / "crash-2-2.record", RecordBytes().bytes());
  writeRecordFile(folder / "crash-1-1.record", older.bytes());
  writeRecordFile(folder / "crash-3-3.record", "");         // a run that ended without crashing
  writeRecordFile(folder / "crash-4-4.record", "garbage");  // not a record
  writeRecordFile(folder / "journal.db", "other file");
  writeRecordFile(folder / "crash-5-5.record", RecordBytes().bytes());
  // A running process holds its record locked.
  const int live = ::open((folder / "crash-5-5.record").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

  const CrashRecordFolder records(folder.path(), "12.11.0", "x86_64");
  const auto payloads = records.takePending();
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_LT(payloads[0].timeStampEndMs, payloads[1].timeStampEndMs);
  ASSERT_EQ(payloads[0].crashDiagnostics.size(), 1u);
  EXPECT_EQ(payloads[0].crashDiagnostics[0].osVersion, "12.11.0");

  for (const char* gone : {"crash-1-1.record", "crash-2-2.record", "crash-3-3.record", "crash-4-4.record"}) {
    EXPECT_FALSE(std::filesystem::exists(folder / gone)) << gone;
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "crash-5-5.record"));
  EXPECT_TRUE(std::filesystem::exists(folder / "journal.db"));
  EXPECT_TRUE(records.takePending().empty());
  ::close(live);
  EXPECT_EQ(records.takePending().size(), 1u);
}

TEST(CrashRecordFolderTest, AMissingFolderHasNothingPending) {
  testing::TempDir folder;
  EXPECT_TRUE(CrashRecordFolder(folder / "absent", "1.0.0", "x86_64").takePending().empty());
}

}  // namespace
}  // namespace orlune
