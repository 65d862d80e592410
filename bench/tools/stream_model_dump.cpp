// Links a copy of the generated year history the way the maintenance does,
// then changes it the way recording and the user do, and writes every row
// of the database after each step to a text file. Two builds of the linker
// run over the same shape must write identical files: that is how a change
// meant to cost less is shown to store the same results.
//
//   stream_model_dump <blocks> <output file>   (figures go to stderr)
//
// Steps, each followed by a dump: the first relink of the unlinked history;
// a relink after a recorded block on the last day; after a merge pin joining
// two streams; after a split pin keeping two others apart; after an unlink
// pin taking a thing out of its stream. Each step prints its wall time, CPU
// time and memory (the peak is reset before each step).
//
// Environment: STREAM_DUMP_LINKED=<file> keeps the history as the first step
// left it (written when missing; when present, copied in and the first step
// skipped); STREAM_DUMP_STEPS=<names> runs only the named later steps;
// STREAM_DUMP_PROFILE=<names> with STREAM_DUMP_PERF_CONTROL=<fifo> enables a
// `perf record -D -1 --control fifo:<fifo>` around the named steps only.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "../process_cpu_time.h"
#include "base/heap_trim.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "database/sql/row.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

// A field of /proc/self/status in kB.
long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string dumpValue(const SqlValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return "i" + std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) {
    char text[40];
    std::snprintf(text, sizeof text, "r%.17g", *real);
    return text;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return "t" + *text;
  if (const auto* blob = std::get_if<Blob>(&value)) {
    std::string hex = "b";
    for (const auto byte : blob->bytes) hex += std::to_string(byte) + ",";
    return hex;
  }
  return "NULL";
}

// Every table but the recorded blocks (which the linker never writes), each
// in its stored order; blocks only by count, and the focus revisions (random
// numbers that triggers draw at every block write) only by day.
void dumpDatabase(DatabaseQueue& queue, std::ostream& out, const std::string& step) {
  out << "=== " << step << "\n";
  queue.read([&](Connection& c) {
    std::vector<std::pair<std::string, bool>> tables;
    c.forEach(
        "SELECT name, sql LIKE '%WITHOUT ROWID%' AS without_rowid FROM sqlite_master\n"
        "WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
        {}, [&](const Row& row) { tables.emplace_back(row.text("name"), row.int64("without_rowid") != 0); });
    for (const auto& [table, withoutRowID] : tables) {
      out << "--- " << table << "\n";
      if (table == "blocks") {
        out << c.queryInt64("SELECT COUNT(*) FROM blocks").value_or(0) << " rows\n";
        continue;
      }
      if (table == "block_focus_revisions") {
        c.forEach("SELECT day FROM block_focus_revisions ORDER BY day", {},
                  [&](const Row& row) { out << row.text("day") << '\n'; });
        continue;
      }
      const std::string order = withoutRowID ? "" : " ORDER BY rowid";
      std::vector<std::string> lines;
      c.forEach("SELECT * FROM \"" + table + "\"" + order, {}, [&](const Row& row) {
        std::string line;
        for (int i = 0; i < row.columnCount(); ++i) {
          line += dumpValue(row.value(i));
          line += '|';
        }
        lines.push_back(std::move(line));
      });
      for (const auto& line : lines) out << line << '\n';
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: stream_model_dump <blocks> <output file>\n";
    return 2;
  }
  const int blocks = std::stoi(argv[1]);
  std::ofstream out(argv[2]);
  const bool dumping = std::string(argv[2]) != "/dev/null";
  const auto shape = testing::YearHistoryShape::scaled(blocks / 300'000.0);
  testing::YearHistoryCopy copy(shape);
  // STREAM_DUMP_LINKED names a file that keeps the history as the first
  // step left it: written when missing, else copied in and the first step
  // skipped.
  const char* linkedFile = std::getenv("STREAM_DUMP_LINKED");
  const bool startLinked = linkedFile && std::filesystem::exists(linkedFile);
  if (startLinked)
    std::filesystem::copy_file(linkedFile, copy.path(), std::filesystem::copy_options::overwrite_existing);
  // STREAM_DUMP_STEPS limits the steps run after the first.
  const char* onlySteps = std::getenv("STREAM_DUMP_STEPS");
  const auto calendar = testing::yearHistoryCalendar();
  const auto& last = copy.summary().lastDay;
  const std::int64_t now = static_cast<std::int64_t>(calendar.instantOf(
      std::stoi(last.substr(0, 4)), std::stoi(last.substr(5, 2)), std::stoi(last.substr(8, 2)), 21));
  auto queue = DatabaseQueue::open(copy.path());
  auto readers = ReadConnectionPool::open(copy.path(), 2);
  testing::StreamModelWiring wiring(
      *queue, calendar, [now] { return now; }, readers.get());

  const auto step = [&](const std::string& name, const std::function<void(Connection&)>& change) {
    if (name == "first" ? startLinked : onlySteps && std::string(onlySteps).find(name) == std::string::npos)
      return;
    if (change) queue->write(change);
    resetPeak();
    const long rssBefore = statusKb("VmRSS");
    // Under `perf record -D -1 --control fifo:<ctl>,<ack>`, the steps named in
    // STREAM_DUMP_PROFILE are recorded and nothing else.
    const char* profiled = std::getenv("STREAM_DUMP_PROFILE");
    const char* control = std::getenv("STREAM_DUMP_PERF_CONTROL");
    const bool profile = profiled && control && std::string(profiled).find(name) != std::string::npos;
    if (profile) std::ofstream(control) << "enable\n";
    const double cpu = processCpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    const bool relinked = wiring.linker.relinkIfInputsChanged();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (profile) std::ofstream(control) << "disable\n";
    const long peak = statusKb("VmHWM") / 1024;
    const long anonAfter = statusKb("RssAnon") / 1024;
    // What the app's pass does when it ends.
    queue->releaseUnusedMemory();
    returnFreedHeapToSystem();
    std::fprintf(
        stderr,
        "%-10s relinked %d  %5.2f s  cpu %5.2f s  rss before %ld MB  peak %ld MB  anon %ld MB after, %ld MB "
        "once released (file %ld MB)\n",
        name.c_str(), relinked ? 1 : 0, seconds, processCpuSeconds() - cpu, rssBefore / 1024, peak, anonAfter,
        statusKb("RssAnon") / 1024, statusKb("RssFile") / 1024);
    std::fflush(stderr);
    if (dumping) dumpDatabase(*queue, out, name);
  };

  step("first", {});
  if (linkedFile && !startLinked) {
    queue->writeWithoutTransaction(
        [&](Connection& c) { c.runWith("VACUUM INTO ?", std::string(linkedFile)); });
  }
  step("recorded", [&](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id)\n"
        "SELECT MAX(end_ts) + 1000, MAX(end_ts) + 61000, 'Code', 'com.example.code', 'Development', 'other', "
        "MAX(day), (SELECT thing_id FROM stream_membership ORDER BY stream_id, thing_id LIMIT 1)\n"
        "FROM blocks");
  });
  step("merged", [&](Connection& c) {
    c.runWith(
        "INSERT INTO pins (kind, payload, created_ts)\n"
        "SELECT 'merge', json_object('into', a.anchor_key, 'from', b.anchor_key), ?\n"
        "FROM streams a, streams b WHERE a.id = (SELECT MIN(id) FROM streams) AND b.id = (SELECT MIN(id) + 1 "
        "FROM streams)",
        now);
  });
  step("split", [&](Connection& c) {
    c.runWith(
        "INSERT INTO pins (kind, payload, created_ts)\n"
        "SELECT 'split', json_object('left', a.anchor_key, 'right', b.anchor_key), ?\n"
        "FROM streams a, streams b WHERE a.id = (SELECT MIN(id) FROM streams) AND b.id = (SELECT MAX(id) "
        "FROM streams)",
        now);
  });
  step("unlinked", [&](Connection& c) {
    c.runWith(
        "INSERT INTO pins (kind, payload, created_ts)\n"
        "SELECT 'unlink', json_object('anchor', s.anchor_key, 'thing', t.identity_key), ?\n"
        "FROM stream_membership m JOIN streams s ON s.id = m.stream_id JOIN things t ON t.id = m.thing_id\n"
        "ORDER BY m.stream_id, m.thing_id LIMIT 1",
        now);
  });
  return 0;
}
