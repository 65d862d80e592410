#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "database/sql/read_connection_pool.h"
#include "settings/meta_store.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// A migrated database file in a fresh temporary folder, with helpers to
// put and read raw `meta` rows.
class SettingsTestDatabase {
 public:
  static constexpr std::int64_t kNowMs = 1'710'000'000'000;

  SettingsTestDatabase() {
    DatabaseOpenContext context;
    context.folders.applicationSupport = dir_ / "share";
    context.folders.home = dir_ / "home";
    context.nowMs = [] { return kNowMs; };
    context.currentCalendar = [] { return Calendar::utc(); };
    database_ = OrluneDatabase::open(dir_ / "journal.db", context);
  }

  DatabaseQueue& queue() { return database_->writer(); }
  ReadConnectionPool& readers() { return database_->readers(); }
  MetaStore meta() { return MetaStore(queue()); }

  std::optional<std::string> raw(MetaKey key) {
    return queue().read([&](Connection& db) { return MetaStore::value(key, db); });
  }
  void put(MetaKey key, std::optional<std::string> value) {
    queue().write([&](Connection& db) { MetaStore::setValue(key, value, db); });
  }
  std::int64_t evidenceRevision() {
    return queue().read([](Connection& db) {
      return *db.queryInt64("SELECT revision FROM craft_evidence_state WHERE id = 1");
    });
  }

 private:
  TempDir dir_;
  std::unique_ptr<OrluneDatabase> database_;
};

}  // namespace orlune::testing
