#pragma once

// How much work SQLite does for a read: the virtual machine's steps counted
// while `work` runs on one connection. A test that a query uses an index or
// reads only some rows compares step counts, which do not depend on the
// machine's speed.

#include <sqlite3.h>

#include "database/sql/connection.h"

namespace orlune::testing {

// Runs `work()` with every step of `connection` added to `steps`, and
// returns what it returns.
template <class Work>
auto countingSqliteSteps(Connection& connection, long& steps, Work&& work) {
  sqlite3_progress_handler(
      connection.handle(), 1,
      [](void* counter) {
        ++*static_cast<long*>(counter);
        return 0;
      },
      &steps);
  struct StopCounting {
    Connection& connection;
    ~StopCounting() { sqlite3_progress_handler(connection.handle(), 0, nullptr, nullptr); }
  } stop{connection};
  return work();
}

}  // namespace orlune::testing
