#include "database/sql/read_interruption.h"

#include <sqlite3.h>

#include <utility>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune {

namespace {

// How many virtual-machine steps pass between two looks at the flag: a
// fraction of a millisecond of work.
constexpr int kStepsBetweenLooks = 1000;

int stopRequested(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

}  // namespace

ReadInterruption::ReadInterruption(Connection& connection, std::shared_ptr<const std::atomic<bool>> stop)
    : connection_(connection), stop_(std::move(stop)) {
  if (!stop_) return;
  sqlite3_progress_handler(connection_.handle(), kStepsBetweenLooks, stopRequested,
                           const_cast<std::atomic<bool>*>(stop_.get()));
}

ReadInterruption::~ReadInterruption() {
  if (stop_) sqlite3_progress_handler(connection_.handle(), 0, nullptr, nullptr);
}

bool ReadInterruption::ended(const std::exception& error) {
  const auto* sql = dynamic_cast<const SqlError*>(&error);
  return sql != nullptr && sql->code() == SQLITE_INTERRUPT;
}

}  // namespace orlune
