#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/database_queue.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

inline constexpr std::int64_t kMigrationNowMs = 1'718'000'000'123;

// Every migration identifier, in running order.
const std::vector<std::string>& expectedMigrationIdentifiers();

// A database file in a fresh temporary folder, migrated by the full list (or
// up to a given identifier) with the given repairs, a fixed clock and the UTC
// calendar.
class MigrationFixture {
 public:
  explicit MigrationFixture(const MigrationRepairs* repairs = nullptr, std::int64_t nowMs = kMigrationNowMs);

  void migrate(const std::optional<std::string>& upTo = std::nullopt);
  // The same file, migrated with other repairs or another clock.
  void migrateWith(const MigrationRepairs& repairs, std::int64_t nowMs,
                   const std::optional<std::string>& upTo = std::nullopt);

  DatabaseQueue& queue() { return *queue_; }
  // Closes the file and opens it again, as a later launch would.
  void reopen();
  // Runs statements inside one committed write.
  void execute(std::string_view sql);
  std::vector<std::string> applied();

 private:
  NoMigrationRepairs noRepairs_;
  const MigrationRepairs* repairs_;
  std::int64_t nowMs_;
  TempDir dir_;
  std::unique_ptr<DatabaseQueue> queue_;
};

// Thrown inside a write to roll it back on purpose.
struct RollbackOnPurpose {};

// Runs fn inside a write that is always rolled back, so cases stay independent.
template <class F>
void inRolledBackWrite(DatabaseQueue& queue, F&& fn) {
  try {
    queue.write([&](Connection& c) {
      fn(c);
      throw RollbackOnPurpose{};
    });
  } catch (const RollbackOnPurpose&) {
  }
}

}  // namespace orlune::testing
