#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/sql/database_queue.h"

namespace orlune {

// Runs named migrations in list order. Each pending migration runs in its own
// transaction with foreign-key enforcement suspended (the pragma is set before
// BEGIN, where SQLite honours it); before committing, the whole database is
// checked for foreign-key violations and the identifier is recorded in the
// table "orlune_migrations" inside the same transaction. The first failure
// rolls that migration back and is thrown; the ones before it stay applied.
//
// A file that records an identifier this list does not hold was written by a
// newer build: migrate() throws UnknownMigrationError and changes nothing.
class Migrator {
 public:
  using Body = std::function<void(Connection&)>;
  struct Migration {
    std::string identifier;
    Body body;
  };

  void add(std::string identifier, Body body);
  const std::vector<Migration>& migrations() const { return migrations_; }

  // Applies every pending migration; with upTo, stops after that identifier
  // (for fixtures of older databases).
  void migrate(DatabaseQueue& queue, const std::optional<std::string>& upTo = std::nullopt) const;

  // Identifiers recorded in the file, in the order they were applied.
  static std::vector<std::string> appliedIdentifiers(DatabaseQueue& queue);

  static constexpr const char* kBookkeepingTable = "orlune_migrations";

 private:
  std::vector<Migration> migrations_;
};

}  // namespace orlune
