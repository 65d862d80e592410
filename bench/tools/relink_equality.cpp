// Shows that the relink after recording leaves every derived row as the full
// relink does: two copies of a history the app linked get the same days of
// recording (the history's last days again, after it), then one runs the
// app's launch pass as it is (the incremental relink, whose days are worked
// off in writes of their own) and the other the full relink of the same
// inputs (every evidence row rewritten, its days recomputed in its own
// write) followed by the same pass. Every table of both files is then
// compared row for row, as sets of rows: the evidence rows without their
// ids (an unchanged row keeps its id in the incremental form), the counters
// that only say "changed" (revisions drawn at random, the table of
// AUTOINCREMENT counters, the count of You-profile day rewrites) left out.
//
//   relink_equality <history.db> <days recorded> [<days recorded>...]
// Prints "identical" for each, or the tables that differ with a few rows.
// Exits 1 when any differs.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/database_opening.h"
#include "app/stream_model_passes.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "testing/streams/recorded_days.h"

namespace {

using namespace orlune;

// Columns that hold change signals, not derived facts: random revisions.
bool isChangeSignal(const std::string& table) {
  return table == "block_focus_revisions" || table == "stream_ownership_revisions" ||
         table == "thing_revisions" || table == "sqlite_sequence";
}

std::string cell(const SqlValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return "i" + std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) {
    char text[40];
    std::snprintf(text, sizeof text, "r%.17g", *real);
    return text;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return "t" + *text;
  if (std::get_if<Blob>(&value)) return "b";
  return "NULL";
}

// Every table's rows as sorted lines.
std::map<std::string, std::vector<std::string>> tablesOf(OrluneDatabase& database) {
  std::map<std::string, std::vector<std::string>> tables;
  database.writer().read([&](Connection& c) {
    std::vector<std::string> names;
    c.forEach("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {},
              [&](const Row& row) { names.push_back(row.text("name")); });
    for (const auto& table : names) {
      if (isChangeSignal(table)) continue;
      auto& lines = tables[table];
      c.forEach("SELECT * FROM \"" + table + "\"", {}, [&](const Row& row) {
        // A counter raised once per rewrite of the You profile's days: the
        // incremental pass rewrites each of them once, the full one twice.
        if (table == "meta" && row.text("key") == "youProfileAuthorityEpoch") return;
        std::string line;
        for (int i = 0; i < row.columnCount(); ++i) {
          // Evidence rows are compared by what they say, not by their id.
          if (table == "stream_membership_evidence" && row.columnName(i) == "id") continue;
          // The log of ownership changes by what changed, not by the random
          // revisions each renewal draws.
          if (table == "stream_ownership_changes" &&
              (row.columnName(i) == "revision_before" || row.columnName(i) == "revision"))
            continue;
          line += cell(row.value(i));
          line += '|';
        }
        lines.push_back(std::move(line));
      });
      std::sort(lines.begin(), lines.end());
    }
  });
  return tables;
}

struct Copy {
  Copy(const std::filesystem::path& history, const std::string& name, int days)
      : home(std::filesystem::temp_directory_path() / "orlune-bench" /
             ("equality-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "data" / "Orlune");
    std::filesystem::copy_file(history, home / "data" / "Orlune" / "journal.db");
    opening = std::make_unique<DatabaseOpening>(UserFolders{home / "data", home}, [this] { return now; });
    database = opening->openDefault();
    if (database->heldCheck().valid()) database->heldCheck().wait();
    opening->shareStreamOwnership(*database);
    now = database->writer().write(
        [&](Connection& c) { return testing::recordDaysAgain(c, days).endMs + 3'600'000; });
    passes = std::make_unique<StreamModelPasses>(
        *database, opening->dayRollups(), opening->derivedDayRefresh(), nullptr, [this] { return now; });
  }
  ~Copy() {
    passes.reset();
    database.reset();
    opening.reset();
    std::filesystem::remove_all(home);
  }
  std::filesystem::path home;
  std::int64_t now = 0;
  std::unique_ptr<DatabaseOpening> opening;
  std::unique_ptr<OrluneDatabase> database;
  std::unique_ptr<StreamModelPasses> passes;
};

double secondsSince(std::chrono::steady_clock::time_point began) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

bool compareAfter(const std::filesystem::path& history, int days) {
  Copy incremental(history, "incremental", days);
  Copy full(history, "full", days);
  auto began = std::chrono::steady_clock::now();
  const auto passed = incremental.passes->runFullPass();
  std::fprintf(stderr, "  incremental pass %.1f s (relinked %d)\n", secondsSince(began),
               passed.relinked ? 1 : 0);
  began = std::chrono::steady_clock::now();
  full.database->writer().write([&](Connection& c) {
    StreamLinker::relinkIfInputsChanged(
        c, full.now, Calendar::current(), [&](Connection& db, std::int64_t now, const Calendar& calendar) {
          full.passes->linker().relinkAndRecomputeChangedDays(db, now, calendar);
        });
  });
  (void)full.passes->runFullPass();
  std::fprintf(stderr, "  full relink and pass %.1f s\n", secondsSince(began));

  const auto left = tablesOf(*incremental.database);
  const auto right = tablesOf(*full.database);
  bool same = true;
  for (const auto& [table, rows] : left) {
    const auto other = right.find(table);
    if (other == right.end()) {
      std::printf("  table %s only after the incremental relink\n", table.c_str());
      same = false;
      continue;
    }
    if (rows == other->second) continue;
    same = false;
    std::vector<std::string> onlyLeft;
    std::vector<std::string> onlyRight;
    std::set_difference(rows.begin(), rows.end(), other->second.begin(), other->second.end(),
                        std::back_inserter(onlyLeft));
    std::set_difference(other->second.begin(), other->second.end(), rows.begin(), rows.end(),
                        std::back_inserter(onlyRight));
    std::printf("  %s: %zu rows only after the incremental relink, %zu only after the full one\n",
                table.c_str(), onlyLeft.size(), onlyRight.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(3, onlyLeft.size()); ++i)
      std::printf("    incremental: %.300s\n", onlyLeft[i].c_str());
    for (std::size_t i = 0; i < std::min<std::size_t>(3, onlyRight.size()); ++i)
      std::printf("    full:        %.300s\n", onlyRight[i].c_str());
  }
  for (const auto& [table, rows] : right) {
    if (!left.contains(table)) {
      std::printf("  table %s only after the full relink\n", table.c_str());
      same = false;
    }
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: relink_equality <history.db> <days recorded>...\n");
    return 2;
  }
  bool allSame = true;
  for (int i = 2; i < argc; ++i) {
    const int days = std::stoi(argv[i]);
    std::printf("after %d recorded day(s):\n", days);
    std::fflush(stdout);
    const bool same = compareAfter(argv[1], days);
    std::printf("  %s\n", same ? "identical" : "DIFFERENT");
    std::fflush(stdout);
    allSame = allSame && same;
  }
  return allSame ? 0 : 1;
}
