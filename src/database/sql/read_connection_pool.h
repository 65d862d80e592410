#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "database/sql/connection.h"
#include "database/sql/thread_turn_watch.h"

namespace orlune {

// A few connections of their own for reads beside the one serial writer of
// a WAL database: a read here never waits for a write, however long, and
// sees the last commit made before it began (its own snapshot). Each read
// runs inside a deferred transaction on a connection that refuses writes
// (query_only); a read waits only while every connection is busy with
// another read. Safe to use from any thread.
class ReadConnectionPool {
 public:
  // Opens `size` (at least 1) connections to the existing WAL file at path,
  // running `setup` on each (per-connection SQL functions). Throws SqlError.
  static std::unique_ptr<ReadConnectionPool> open(const std::filesystem::path& path, std::size_t size = 2,
                                                  const std::function<void(Connection&)>& setup = {});

  template <class F>
  auto read(F&& fn) -> std::invoke_result_t<F, Connection&> {
    using R = std::invoke_result_t<F, Connection&>;
    if constexpr (std::is_void_v<R>) {
      runRead([&](Connection& c) { fn(c); });
    } else {
      std::optional<R> out;
      runRead([&](Connection& c) { out.emplace(fn(c)); });
      return std::move(*out);
    }
  }

  std::size_t size() const { return connections_.size(); }
  // Each read a watched thread makes here is reported to the watch.
  ThreadTurnWatch& turnWatch() { return turnWatch_; }

 private:
  explicit ReadConnectionPool(std::vector<std::unique_ptr<Connection>> connections);
  void runRead(const std::function<void(Connection&)>& fn);

  std::vector<std::unique_ptr<Connection>> connections_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<Connection*> idle_;
  ThreadTurnWatch turnWatch_;
};

}  // namespace orlune
