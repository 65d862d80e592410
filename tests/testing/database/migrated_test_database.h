#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sql/database_queue.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// A fully migrated database file of its own, copied from one migrated once
// per test binary (without repairs, at a fixed clock, in UTC).
class MigratedTestDatabase {
 public:
  MigratedTestDatabase();
  DatabaseQueue& queue() { return *queue_; }
  const std::filesystem::path& path() const { return file_; }
  void execute(std::string_view sql);
  std::int64_t count(std::string_view sql);
  std::optional<std::string> text(std::string_view sql);
  // Every row of the tables as text, ordered by the given columns, for
  // before/after comparisons.
  std::string dump(const std::vector<std::string>& tables, std::string_view orderBy = "1");

 private:
  TempDir dir_;
  std::filesystem::path file_;
  std::unique_ptr<DatabaseQueue> queue_;
};

// Runs write under an injected failure of its 1st, 2nd, … statement until it
// runs through; after each failure snapshot() must read as before. Returns
// how many failures were injected.
int sweepMigratedFailures(DatabaseQueue& queue, const std::function<std::string()>& snapshot,
                          const std::function<void()>& write);

}  // namespace orlune::testing
