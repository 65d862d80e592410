#include "database/sql/migrator.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace orlune {
namespace {

constexpr const char* kCreateBookkeeping =
    "CREATE TABLE IF NOT EXISTS orlune_migrations (identifier TEXT NOT NULL PRIMARY KEY)";
constexpr const char* kSelectApplied = "SELECT identifier FROM orlune_migrations ORDER BY rowid";
constexpr const char* kRecordApplied = "INSERT INTO orlune_migrations (identifier) VALUES (?)";

std::vector<std::string> readApplied(Connection& connection) {
  std::vector<std::string> out;
  if (!connection.tableExists(Migrator::kBookkeepingTable)) return out;
  connection.forEach(kSelectApplied, {}, [&](const Row& row) { out.push_back(row.text("identifier")); });
  return out;
}

}  // namespace

void Migrator::add(std::string identifier, Body body) {
  for (const auto& m : migrations_) {
    if (m.identifier == identifier)
      throw std::invalid_argument("duplicate migration identifier \"" + identifier + "\"");
  }
  migrations_.push_back(Migration{std::move(identifier), std::move(body)});
}

void Migrator::migrate(DatabaseQueue& queue, const std::optional<std::string>& upTo) const {
  std::size_t last = migrations_.size();
  if (upTo) {
    auto it = std::find_if(migrations_.begin(), migrations_.end(),
                           [&](const Migration& m) { return m.identifier == *upTo; });
    if (it == migrations_.end()) throw std::invalid_argument("unknown migration \"" + *upTo + "\"");
    last = static_cast<std::size_t>(it - migrations_.begin()) + 1;
  }

  // Suspends foreign-key enforcement for one migration and restores it on
  // every exit. The pragma only takes effect outside a transaction, so it is
  // set before BEGIN and restored after COMMIT or ROLLBACK.
  struct ForeignKeysSuspended {
    Connection& c;
    bool restoreOn;
    ForeignKeysSuspended(Connection& connection, bool wasOn) : c(connection), restoreOn(wasOn) {
      c.executeControl("PRAGMA foreign_keys = OFF");
    }
    ~ForeignKeysSuspended() {
      if (!restoreOn) return;
      try {
        c.executeControl("PRAGMA foreign_keys = ON");
      } catch (...) {
      }
    }
    ForeignKeysSuspended(const ForeignKeysSuspended&) = delete;
    ForeignKeysSuspended& operator=(const ForeignKeysSuspended&) = delete;
  };

  queue.writeWithoutTransaction([&](Connection& c) {
    if (c.inTransaction()) throw std::logic_error("migrations must start outside a transaction");
    const bool foreignKeysOn = c.queryInt64("PRAGMA foreign_keys") == 1;

    const auto appliedList = readApplied(c);
    const std::set<std::string> applied(appliedList.begin(), appliedList.end());
    for (const auto& identifier : appliedList) {
      const bool known = std::any_of(migrations_.begin(), migrations_.end(),
                                     [&](const Migration& m) { return m.identifier == identifier; });
      if (!known) throw UnknownMigrationError(identifier);
    }

    c.executeControl(kCreateBookkeeping);
    for (std::size_t i = 0; i < last; ++i) {
      const Migration& migration = migrations_[i];
      if (applied.count(migration.identifier) != 0) continue;

      ForeignKeysSuspended suspended(c, foreignKeysOn);
      c.executeControl("BEGIN IMMEDIATE");
      try {
        migration.body(c);
        c.forEach("PRAGMA foreign_key_check", {}, [&](const Row& row) {
          // Table names only: the offending values stay out of the message.
          const auto table = row.optionalText("table").value_or("?");
          const auto parent = row.optionalText("parent").value_or("?");
          throw SqlError(SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_FOREIGNKEY,
                         "migration \"" + migration.identifier +
                             "\" left a foreign key violation in table \"" + table + "\" (referencing \"" +
                             parent + "\")",
                         "PRAGMA foreign_key_check");
        });
        c.run(kRecordApplied, sqlArguments(migration.identifier));
        c.executeControl("COMMIT");
      } catch (...) {
        if (c.inTransaction()) {
          try {
            c.executeControl("ROLLBACK");
          } catch (...) {
          }
        }
        throw;
      }
    }
  });
}

std::vector<std::string> Migrator::appliedIdentifiers(DatabaseQueue& queue) {
  return queue.read([](Connection& c) { return readApplied(c); });
}

}  // namespace orlune
