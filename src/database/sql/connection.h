#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/sql/row.h"
#include "database/sql/sql_error.h"
#include "database/sql/sql_value.h"

struct sqlite3;

namespace orlune {

class StatementCache;
class FaultInjector;

// One open SQLite connection. Not thread-safe on its own: callers reach it
// through DatabaseQueue, which serialises every use.
//
// Every statement that takes data binds it (`?` placeholders); text is never
// spliced into SQL. Statements are prepared once and cached by their text.
class Connection {
 public:
  struct Options {
    bool walJournal = true;   // journal_mode=WAL + synchronous=NORMAL
    bool foreignKeys = true;  // PRAGMA foreign_keys=ON
    bool readOnly = false;
    int busyTimeoutMs = 5000;
    // DatabaseQueue::open only: checkpoint the log on a thread of its own
    // (WalCheckpointer) instead of on the writing caller.
    bool backgroundCheckpoints = true;
  };

  // Opens (creating when missing) the file at path; throws SqlError.
  static std::unique_ptr<Connection> open(const std::filesystem::path& path, const Options& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs one or more statements that take no arguments (DDL, PRAGMA, BEGIN).
  void execute(std::string_view sql);

  // Runs one statement with bound arguments, discarding any rows.
  void run(std::string_view sql, const SqlArguments& arguments = {});
  template <class... A>
  void runWith(std::string_view sql, A&&... args) {
    run(sql, sqlArguments(std::forward<A>(args)...));
  }

  // Runs one statement and calls onRow for each result row.
  void forEach(std::string_view sql, const SqlArguments& arguments,
               const std::function<void(const Row&)>& onRow);

  // Collects the rows of one statement through decode.
  template <class T>
  std::vector<T> fetchAll(std::string_view sql, const SqlArguments& arguments,
                          const std::function<T(const Row&)>& decode) {
    std::vector<T> out;
    forEach(sql, arguments, [&](const Row& row) { out.push_back(decode(row)); });
    return out;
  }
  template <class T>
  std::optional<T> fetchOne(std::string_view sql, const SqlArguments& arguments,
                            const std::function<T(const Row&)>& decode) {
    std::optional<T> out;
    forEach(sql, arguments, [&](const Row& row) {
      if (!out) out = decode(row);
    });
    return out;
  }

  // The first column of the first row; nullopt when there is no row or the
  // value is NULL.
  std::optional<std::int64_t> queryInt64(std::string_view sql, const SqlArguments& arguments = {});
  std::optional<std::string> queryText(std::string_view sql, const SqlArguments& arguments = {});
  // Whether the statement yields at least one row (whatever it holds: a
  // "SELECT EXISTS (…)" always yields one, so ask "SELECT 1 … LIMIT 1").
  bool queryExists(std::string_view sql, const SqlArguments& arguments = {});

  // Frees the pages of this connection's page cache that no statement holds
  // (outside a transaction: all of them) and the other memory SQLite can
  // give back; the cache fills again as later statements read.
  void releaseUnusedMemory();
  // The memory this connection's page cache holds now.
  std::int64_t pageCacheBytes() const noexcept;
  // While alive, this connection's page cache holds at most `bytes` and
  // drops the pages beyond them at once: for a read of every page of a large
  // table, which would otherwise leave a large cache full behind it. The
  // size before comes back as the scope ends. Meant for reads before a
  // transaction's first write (a smaller cache spills written pages).
  class PageCacheLimit {
   public:
    PageCacheLimit(Connection& connection, std::int64_t bytes);
    ~PageCacheLimit();
    PageCacheLimit(const PageCacheLimit&) = delete;
    PageCacheLimit& operator=(const PageCacheLimit&) = delete;

   private:
    Connection& connection_;
    std::optional<std::int64_t> previous_;  // PRAGMA cache_size as it was
  };

  std::int64_t lastInsertRowId() const;
  int changes() const;  // rows changed by the last statement
  bool inTransaction() const;
  // Whether the open transaction may write (BEGIN IMMEDIATE, or a write ran),
  // so what it reads may yet be rolled back.
  bool inWriteTransaction() const;

  // Schema helpers.
  bool tableExists(std::string_view table);
  std::vector<std::string> columnNames(std::string_view table);  // "SELECT name FROM pragma_table_info(?)"

  // Registers a deterministic scalar SQL function on this connection.
  using ScalarFunction = std::function<SqlValue(std::span<const SqlValue>)>;
  void registerFunction(const std::string& name, int argumentCount, ScalarFunction function);

  // Tables the statements run inside fn read (for observation of a query),
  // named as table_access.h names them.
  std::set<std::string> tablesReadBy(const std::function<void()>& fn);
  // While alive, the statements this connection runs count their reads and
  // writes of `table` as reads and writes of its one row that `key` names
  // (keyedRowAccessName): for a statement that uses a keyed table's row by
  // its key and no other row. Scopes nest; the innermost holds.
  class KeyedRowScope {
   public:
    KeyedRowScope(Connection& connection, std::string_view table, std::string_view key);
    ~KeyedRowScope();
    KeyedRowScope(const KeyedRowScope&) = delete;
    KeyedRowScope& operator=(const KeyedRowScope&) = delete;

   private:
    Connection& connection_;
    std::string previousTable_;
    std::string previousName_;
  };
  // Counts `tables` as read by this connection's statements (for a read run
  // on another connection on this one's behalf): a tablesReadBy in progress
  // takes them as if its statements had read them.
  void noteTablesRead(const std::set<std::string>& tables);

  // Tables written since the last call, then cleared: those in which a
  // statement really inserted, updated or deleted a row (its triggers' and
  // foreign-key actions' included; a statement that changed no row writes
  // nothing), and those dropped or altered.
  std::set<std::string> takeWrittenTables();
  void discardWrittenTables();
  // The tables the statements run inside fn wrote, counted as
  // takeWrittenTables counts them; they are still taken by the next
  // takeWrittenTables, as are those written before. Nests.
  std::set<std::string> tablesWrittenBy(const std::function<void()>& fn);

  // How often a statement's result column names were read from SQLite: once
  // per prepared statement, again only after SQLite recompiled it.
  std::uint64_t columnNameResolutions() const;

  // Test hook: the nth statement step from now (1 = the next) fails with the
  // given SQLite result code, as if SQLite had reported it. Every step of
  // run/forEach/query*/execute counts; the queue's own BEGIN, COMMIT, ROLLBACK
  // and query_only switches do not.
  void failStatementAfter(int n, int sqliteCode);
  void clearInjectedFailure();

  sqlite3* handle() const { return db_; }

 private:
  friend class DatabaseQueue;
  friend class Migrator;
  explicit Connection(sqlite3* db);
  // Transaction control for the queue and the migrator: runs outside the
  // test hook's step count, so injected failures land on callers' statements.
  void executeControl(std::string_view sql);
  struct Impl;
  sqlite3* db_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orlune
