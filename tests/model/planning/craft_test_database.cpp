#include "craft_test_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune::testing {

const std::vector<std::string> kCraftWrittenTables = {
    "craft_draft_generations", "craft_proposals",        "craft_proposal_dependencies",
    "craft_suppressions",      "craft_hold_writes",      "craft_unknown_recovery_capsules",
    "craft_day_plans",         "craft_day_outcomes",     "craft_lifecycle_state",
    "craft_evidence_state",    "craft_attainment_seeds", "events",
    "meeting_spans",           "hold_attainment"};

namespace {

const std::filesystem::path& craftMigratedTemplate() {
  static TempDir dir;
  static const std::filesystem::path path = [] {
    auto file = dir / "template.db";
    auto queue = DatabaseQueue::open(file);
    NoMigrationRepairs repairs;
    const MigrationContext context{&repairs, [] { return std::int64_t{1'718'000'000'000}; },
                                   [] { return Calendar::utc(); }};
    orluneMigrator(context).migrate(*queue);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    return file;
  }();
  return path;
}

std::string craftValueText(const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "NULL";
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  return "<blob>";
}

}  // namespace

CraftTestDatabase::CraftTestDatabase() {
  auto file = dir_ / "journal.db";
  std::filesystem::copy_file(craftMigratedTemplate(), file);
  queue_ = DatabaseQueue::open(file);
}

void CraftTestDatabase::execute(std::string_view sql) {
  queue_->write([&](Connection& c) { c.execute(sql); });
}

std::int64_t CraftTestDatabase::count(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryInt64(sql).value_or(0); });
}

std::optional<std::string> CraftTestDatabase::text(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryText(sql); });
}

std::string CraftTestDatabase::dump(const std::vector<std::string>& tables) {
  std::string out;
  queue_->read([&](Connection& c) {
    for (const auto& table : tables) {
      out += table + ":\n";
      // Table names come from the tests' own constant lists.
      c.forEach("SELECT * FROM " + table + " ORDER BY 1, 2, 3", {}, [&](const Row& row) {
        for (int i = 0; i < row.columnCount(); ++i) out += craftValueText(row.value(i)) + "|";
        out += "\n";
      });
    }
  });
  return out;
}

std::int64_t CraftTestDatabase::insertSnapshot(std::string_view state, bool writeQualified) {
  return queue_->write([&](Connection& c) {
    c.run(
        "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
        "write_qualified, capability_matrix_version) VALUES (?, 0, 1, 0, ?, 1)",
        sqlArguments(state, writeQualified));
    return c.lastInsertRowId();
  });
}

void CraftTestDatabase::insertEvent(std::int64_t id, std::int64_t start, std::int64_t end,
                                    std::string_view day, std::optional<std::string> trustedIdentity,
                                    std::string_view calendarID, std::string_view sourceID,
                                    std::optional<std::string> eventKey) {
  const std::optional<std::int64_t> identityVersion =
      trustedIdentity ? std::optional<std::int64_t>(1) : std::nullopt;
  queue_->write([&](Connection& c) {
    c.run(
        "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
        "attendee_count, attendee_identities, availability, self_organized, response_status, updated_at, "
        "trusted_identity_version, trusted_identity) "
        "VALUES (?, ?, ?, ?, 'Sync', '[\"a\"]', ?, ?, ?, 3, '[\"x\"]', 'busy', 1, 'accepted', 0, ?, ?)",
        sqlArguments(id, eventKey.value_or("event-" + std::to_string(id)), calendarID, sourceID, start, end,
                     day, identityVersion, trustedIdentity));
  });
}

void CraftTestDatabase::setLifecycle(std::int64_t epoch, std::string_view cleanupState) {
  queue_->write([&](Connection& c) {
    c.run("UPDATE craft_lifecycle_state SET epoch = ?, cleanup_state = ? WHERE id = 1",
          sqlArguments(epoch, cleanupState));
  });
}

int sweepCraftFailures(CraftTestDatabase& db, const std::function<void()>& write,
                       const std::vector<std::string>& tables) {
  for (int n = 1; n < 500; ++n) {
    const std::string before = db.dump(tables);
    db.queue().failStatementAfter(n, SQLITE_IOERR);
    try {
      write();
    } catch (const SqlError& e) {
      db.queue().clearInjectedFailure();
      EXPECT_EQ(e.code(), SQLITE_IOERR);
      EXPECT_EQ(db.dump(tables), before) << "after a failure of statement " << n;
      continue;
    }
    db.queue().clearInjectedFailure();
    return n - 1;
  }
  ADD_FAILURE() << "the write never ran through";
  return 0;
}

CraftGeneratedDraft craftDraft(const std::vector<std::vector<std::int64_t>>& consolidations,
                               int standaloneHolds, std::int64_t snapshotGeneration,
                               std::int64_t evidenceRevision) {
  CraftGeneratedDraft draft;
  draft.targetWeekStart = "2025-01-06";
  draft.targetWeekEnd = "2025-01-12";
  draft.timezoneID = "UTC";
  draft.snapshotGeneration = snapshotGeneration;
  draft.evidenceRevision = evidenceRevision;
  draft.thresholdMs = 45 * 60'000;
  int group = 0;
  for (const auto& moves : consolidations) {
    CraftConsolidationDraft consolidation;
    consolidation.stableKey = "2025-01-06:group:" + std::to_string(group);
    consolidation.hold = {craftMondayAt(14 + group), craftMondayAt(14.5 + group)};
    for (const std::int64_t eventID : moves) {
      CraftMoveDraft move;
      move.stableKey = "2025-01-06:move:" + std::to_string(eventID);
      move.eventID = eventID;
      move.source = {craftMondayAt(14 + group), craftMondayAt(14.5 + group)};
      move.destination = {craftMondayAt(10 + static_cast<double>(eventID) / 4),
                          craftMondayAt(10.5 + static_cast<double>(eventID) / 4)};
      consolidation.moves.push_back(move);
    }
    draft.consolidations.push_back(consolidation);
    ++group;
  }
  for (int i = 0; i < standaloneHolds; ++i) {
    const CraftInterval hold{craftMondayAt(24 * (i + 1) + 9), craftMondayAt(24 * (i + 1) + 10)};
    draft.standaloneHolds.push_back({"2025-01-06:standalone:" + std::to_string(hold.start), hold, {}});
  }
  return draft;
}

}  // namespace orlune::testing
