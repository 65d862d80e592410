#include "database/sql/read_connection_pool.h"

#include <algorithm>
#include <string>

namespace orlune {

std::unique_ptr<ReadConnectionPool> ReadConnectionPool::open(const std::filesystem::path& path,
                                                             std::size_t size,
                                                             const std::function<void(Connection&)>& setup) {
  std::vector<std::unique_ptr<Connection>> connections;
  Connection::Options options;
  options.backgroundCheckpoints = false;
  for (std::size_t i = 0; i < std::max<std::size_t>(size, 1); ++i) {
    auto connection = Connection::open(path, options);
    connection->execute("PRAGMA query_only=1");
    // Pages are read into SQLite's own small page cache, never mapped: a
    // map of the file stays resident long after the read that touched it
    // (a whole history's scan left one of the file's size behind).
    connection->execute("PRAGMA mmap_size=0");
    if (setup) setup(*connection);
    connections.push_back(std::move(connection));
  }
  return std::unique_ptr<ReadConnectionPool>(new ReadConnectionPool(std::move(connections)));
}

ReadConnectionPool::ReadConnectionPool(std::vector<std::unique_ptr<Connection>> connections)
    : connections_(std::move(connections)) {
  for (auto& connection : connections_) idle_.push_back(connection.get());
}

void ReadConnectionPool::runRead(const std::function<void(Connection&)>& fn) {
  ThreadTurnWatch::Use watched(turnWatch_);
  Connection* connection = nullptr;
  {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return !idle_.empty(); });
    connection = idle_.back();
    idle_.pop_back();
  }
  watched.started();
  struct ReturnToPool {
    ReadConnectionPool& pool;
    Connection* connection;
    ~ReturnToPool() {
      {
        std::lock_guard lock(pool.mutex_);
        pool.idle_.push_back(connection);
      }
      pool.released_.notify_one();
    }
  } giveBack{*this, connection};

  connection->execute("BEGIN DEFERRED");
  try {
    fn(*connection);
    connection->execute("COMMIT");
  } catch (...) {
    try {
      connection->execute("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

}  // namespace orlune
