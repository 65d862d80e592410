#include "database/sql/connection.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include "database/sql/fault_injector.h"
#include "database/sql/sqlite_failure.h"
#include "database/sql/statement_cache.h"
#include "database/sql/table_access.h"

namespace orlune {
namespace {

bool isUntrackedTable(const char* table) {
  return strncasecmp(table, "sqlite_", 7) == 0 || std::strcmp(table, "orlune_migrations") == 0;
}

// SQLite counts every allocation it makes under one lock of the process's
// unless told not to before it starts: connections read side by side on
// threads of their own would wait on each other at each allocation. Nothing
// here reads those counts. Once, before the first connection opens (when
// SQLite already started elsewhere the setting is refused and nothing
// changes).
void startSqlite() {
  static const int started = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_initialize();
  }();
  (void)started;
}

bool onlyBlankText(const char* begin, const char* end) {
  for (const char* p = begin; p < end; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\f' && *p != '\v' && *p != ';')
      return false;
  }
  return true;
}

void checkLength(std::string_view sql) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
    throw SqlError(SQLITE_TOOBIG, SQLITE_TOOBIG, "statement text too long", "");
  }
}

SqlValue readValue(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return std::int64_t{sqlite3_value_int64(value)};
    case SQLITE_FLOAT:
      return sqlite3_value_double(value);
    case SQLITE_TEXT: {
      const auto* data = sqlite3_value_text(value);
      const int size = sqlite3_value_bytes(value);
      if (data == nullptr || size <= 0) return std::string();
      return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
      const int size = sqlite3_value_bytes(value);
      Blob out;
      if (data != nullptr && size > 0) out.bytes.assign(data, data + size);
      return out;
    }
    default:
      return nullptr;
  }
}

// A registered scalar function; owned by SQLite, deleted through destroy().
struct FunctionBox {
  std::string name;
  Connection::ScalarFunction function;

  static void destroy(void* p) { delete static_cast<FunctionBox*>(p); }

  static void call(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* box = static_cast<FunctionBox*>(sqlite3_user_data(context));
    try {
      std::vector<SqlValue> arguments;
      arguments.reserve(static_cast<std::size_t>(argc));
      for (int i = 0; i < argc; ++i) arguments.push_back(readValue(argv[i]));
      SqlValue result = box->function(std::span<const SqlValue>(arguments));
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
              sqlite3_result_null(context);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              sqlite3_result_int64(context, v);
            } else if constexpr (std::is_same_v<T, double>) {
              sqlite3_result_double(context, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
              sqlite3_result_text64(context, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
              if (v.bytes.empty()) {
                sqlite3_result_zeroblob(context, 0);
              } else {
                sqlite3_result_blob64(context, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
              }
            }
          },
          result);
    } catch (const std::bad_alloc&) {
      sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
      const std::string message = "function " + box->name + " failed: " + e.what();
      sqlite3_result_error(context, message.c_str(), -1);
    } catch (...) {
      const std::string message = "function " + box->name + " failed";
      sqlite3_result_error(context, message.c_str(), -1);
    }
  }
};

}  // namespace

struct Connection::Impl {
  explicit Impl(sqlite3* handle) : db(handle) {}

  sqlite3* db;
  StatementCache cache;
  FaultInjector faults;
  PreparedStatement* authorizerTarget = nullptr;  // the statement being compiled
  std::set<std::string> written;
  std::set<std::string>* readSink = nullptr;  // set while tablesReadBy runs
  std::uint64_t columnResolutions = 0;
  // The keyed row a KeyedRowScope names: uses of `scopeTable` count as
  // uses of `scopeName` while set.
  std::string scopeTable;
  std::string scopeName;
  // Rows the update hook reported (every table's), and the tracked tables
  // among them, since the running statement began.
  std::uint64_t hookedRows = 0;
  std::set<std::string> hooked;

  // Whether `table` (of the main database) keeps rowids, which the update
  // hook reports; asked of SQLite once per table.
  std::map<std::string, bool, std::less<>> rowidTables;
  bool hasRowids(const std::string& table) {
    if (const auto known = rowidTables.find(table); known != rowidTables.end()) return known->second;
    // A table without rowids has no column of that name to describe.
    const bool rowids = sqlite3_table_column_metadata(db, "main", table.c_str(), "rowid", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr) == SQLITE_OK;
    rowidTables.emplace(table, rowids);
    return rowids;
  }

  // The name a use of `table` is tracked under.
  const std::string& trackedName(const std::string& table) const {
    return !scopeTable.empty() && table == scopeTable ? scopeName : table;
  }

  // SQLite calls this for each row a statement inserts, updates or deletes
  // in a table with rowids, trigger bodies' and foreign-key actions' rows
  // included; not for tables without rowids, nor for a whole table emptied
  // at once (DELETE without WHERE), which the statement's changes tell.
  static void rowChanged(void* user, int /*operation*/, const char* database, const char* table,
                         sqlite3_int64 /*rowid*/) {
    auto* self = static_cast<Impl*>(user);
    ++self->hookedRows;
    if (table == nullptr || *table == '\0' || isUntrackedTable(table)) return;
    if (database != nullptr && std::strcmp(database, "temp") == 0) return;
    try {
      self->hooked.insert(self->trackedName(table));
    } catch (...) {
      // Counted without its name: the statement's rows then look unaccounted
      // for, and every table it may write is reported.
      --self->hookedRows;
    }
  }

  // SQLite calls this while compiling a statement, trigger bodies included.
  static int authorize(void* user, int action, const char* a1, const char* a2, const char* database,
                       const char* /*trigger or view*/) {
    auto* self = static_cast<Impl*>(user);
    const char* table = nullptr;
    bool write = false;
    switch (action) {
      case SQLITE_READ:
        table = a1;
        break;
      case SQLITE_INSERT:
      case SQLITE_UPDATE:
      case SQLITE_DELETE:
      case SQLITE_DROP_TABLE:
        table = a1;
        write = true;
        break;
      case SQLITE_ALTER_TABLE:
        table = a2;
        write = true;
        break;
      default:
        return SQLITE_OK;
    }
    if (table == nullptr || *table == '\0' || isUntrackedTable(table)) return SQLITE_OK;
    if (database != nullptr && std::strcmp(database, "temp") == 0) return SQLITE_OK;
    const bool structural = action == SQLITE_DROP_TABLE || action == SQLITE_ALTER_TABLE;
    try {
      if (PreparedStatement* target = self->authorizerTarget) {
        auto& into = structural ? target->structuralWrites : write ? target->writes : target->reads;
        if (into.insert(table).second) target->accessChanged = true;
      } else if (write) {
        self->written.insert(self->trackedName(table));
      } else if (self->readSink != nullptr) {
        self->readSink->insert(self->trackedName(table));
      }
    } catch (...) {
      // Without the record an observer would miss this change: refuse rather
      // than run unobserved.
      return SQLITE_DENY;
    }
    return SQLITE_OK;
  }

  std::unique_ptr<PreparedStatement> prepare(std::string_view sql, unsigned flags, const char** tail) {
    checkLength(sql);
    auto prepared = std::make_unique<PreparedStatement>();
    PreparedStatement* previous = std::exchange(authorizerTarget, prepared.get());
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &statement, tail);
    authorizerTarget = previous;
    if (rc != SQLITE_OK) {
      sqlite3_finalize(statement);
      throwSqlFailure(db, rc, sql);
    }
    prepared->statement = statement;
    prepared->accessChanged = true;
    return prepared;
  }

  // Prepares exactly one statement: trailing statements are refused, since
  // SQLite would silently ignore them.
  std::unique_ptr<PreparedStatement> prepareSingle(std::string_view sql, unsigned flags) {
    const char* tail = nullptr;
    auto prepared = prepare(sql, flags, &tail);
    prepared->sql = std::string(sql);
    const char* end = sql.data() + sql.size();
    if (tail != nullptr && tail < end && !onlyBlankText(tail, end)) {
      auto rest = prepare(std::string_view(tail, static_cast<std::size_t>(end - tail)), 0, nullptr);
      if (rest->statement != nullptr) {
        throw SqlError(SQLITE_MISUSE, SQLITE_MISUSE, "more than one statement given; use execute()",
                       prepared->sql);
      }
    }
    return prepared;
  }

  // The statement's reads (for tablesReadBy) and the tables it drops or
  // alters; the rows it writes are counted as it runs (RowWrites).
  void merge(PreparedStatement& s) {
    for (const std::string& table : s.structuralWrites) written.insert(trackedName(table));
    if (readSink != nullptr)
      for (const std::string& table : s.reads) readSink->insert(trackedName(table));
    s.accessChanged = false;
  }

  // Counts what one run of a statement really changed: the tables the update
  // hook named; and when SQLite counted changed rows the hook did not see
  // (tables without rowids, a table emptied whole) or the run failed, every
  // table the statement may write. A run that changed no row writes nothing.
  class RowWrites {
   public:
    RowWrites(Impl& impl, PreparedStatement& statement)
        : impl_(impl),
          statement_(statement),
          changesBefore_(sqlite3_total_changes64(impl.db)),
          rowsBefore_(impl.hookedRows),
          outer_(std::exchange(impl.hooked, {})) {}
    ~RowWrites() {
      try {
        const auto changed = static_cast<std::uint64_t>(sqlite3_total_changes64(impl_.db) - changesBefore_);
        const std::uint64_t hooked = impl_.hookedRows - rowsBefore_;
        if (!finished_) {
          for (const std::string& table : statement_.writes) impl_.written.insert(impl_.trackedName(table));
        } else if (hooked < changed) {
          // Rows the hook cannot see: those of the tables without rowids the
          // statement may write, or else of the one table it emptied whole.
          bool named = false;
          for (const std::string& table : statement_.writes) {
            if (!impl_.hasRowids(table)) {
              impl_.written.insert(impl_.trackedName(table));
              named = true;
            }
          }
          if (!named) {
            for (const std::string& table : statement_.writes) impl_.written.insert(impl_.trackedName(table));
          }
        }
        if (changed > 0) impl_.written.insert(impl_.hooked.begin(), impl_.hooked.end());
        impl_.hooked.insert(outer_.begin(), outer_.end());
      } catch (...) {
        // Out of memory: what is lost is the notice of a change, never data.
      }
    }
    RowWrites(const RowWrites&) = delete;
    RowWrites& operator=(const RowWrites&) = delete;
    void finished() { finished_ = true; }

   private:
    Impl& impl_;
    PreparedStatement& statement_;
    sqlite3_int64 changesBefore_;
    std::uint64_t rowsBefore_;
    std::set<std::string> outer_;  // an enclosing statement's (run from a function)
    bool finished_ = false;
  };

  // One sqlite3_step: true for a row, false when done; throws on failure.
  bool step(PreparedStatement& s, bool counted) {
    if (counted) {
      if (auto injected = faults.nextStep()) {
        throw SqlError(*injected & 0xff, *injected,
                       std::string("injected failure: ") + sqlite3_errstr(*injected), s.sql);
      }
    }
    // A schema change makes SQLite recompile inside step; the authorizer then
    // reports to this statement again.
    PreparedStatement* previous = std::exchange(authorizerTarget, &s);
    const int rc = sqlite3_step(s.statement);
    authorizerTarget = previous;
    if (s.accessChanged) merge(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwSqlFailure(db, rc, s.sql);
  }

  void bind(PreparedStatement& s, const SqlArguments& arguments) {
    const int expected = sqlite3_bind_parameter_count(s.statement);
    if (static_cast<std::size_t>(expected) != arguments.size()) {
      throw SqlError(SQLITE_RANGE, SQLITE_RANGE,
                     "statement takes " + std::to_string(expected) + " arguments, " +
                         std::to_string(arguments.size()) + " given",
                     s.sql);
    }
    for (int i = 0; i < expected; ++i) {
      const int index = i + 1;
      const int rc = std::visit(
          [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
              return sqlite3_bind_null(s.statement, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              return sqlite3_bind_int64(s.statement, index, v);
            } else if constexpr (std::is_same_v<T, double>) {
              return sqlite3_bind_double(s.statement, index, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
              return sqlite3_bind_text64(s.statement, index, v.data(), v.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            } else {
              if (v.bytes.empty()) return sqlite3_bind_zeroblob(s.statement, index, 0);
              return sqlite3_bind_blob64(s.statement, index, v.bytes.data(), v.bytes.size(),
                                         SQLITE_TRANSIENT);
            }
          },
          arguments[static_cast<std::size_t>(i)]);
      if (rc != SQLITE_OK) throwSqlFailure(db, rc, s.sql);
    }
  }

  // A statement taken from the cache (or prepared on the side when the cached
  // one is already stepping), reset with its bindings cleared on every exit.
  class Active {
   public:
    Active(Impl& impl, std::string_view sql) {
      if (PreparedStatement* cached = impl.cache.findIdle(sql)) {
        statement_ = cached;
      } else if (impl.cache.contains(sql)) {
        owned_ = impl.prepareSingle(sql, 0);
        statement_ = owned_.get();
      } else {
        statement_ = &impl.cache.insert(impl.prepareSingle(sql, SQLITE_PREPARE_PERSISTENT));
      }
      statement_->inUse = true;
    }
    ~Active() {
      if (statement_->statement != nullptr) {
        sqlite3_reset(statement_->statement);
        sqlite3_clear_bindings(statement_->statement);
      }
      statement_->inUse = false;
    }
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;
    PreparedStatement& get() { return *statement_; }

   private:
    PreparedStatement* statement_ = nullptr;
    std::unique_ptr<PreparedStatement> owned_;
  };

  std::size_t run(std::string_view sql, const SqlArguments& arguments,
                  const std::function<void(const Row&)>* onRow, bool firstRowOnly, bool counted) {
    Active active(*this, sql);
    PreparedStatement& s = active.get();
    if (s.statement == nullptr) {
      if (!arguments.empty())
        throw SqlError(SQLITE_RANGE, SQLITE_RANGE, "empty statement takes no arguments", s.sql);
      return 0;
    }
    bind(s, arguments);
    merge(s);
    RowWrites writes(*this, s);
    std::size_t rows = 0;
    while (step(s, counted)) {
      ++rows;
      if (onRow != nullptr) {
        const std::uint64_t before = s.columns.resolutions();
        s.columns.refresh(s.statement);
        columnResolutions += s.columns.resolutions() - before;
        (*onRow)(Row(s.statement, s.columns));
      }
      if (firstRowOnly) break;
    }
    writes.finished();
    return rows;
  }
};

Connection::Connection(sqlite3* db) : db_(db), impl_(std::make_unique<Impl>(db)) {
  sqlite3_set_authorizer(db_, &Impl::authorize, impl_.get());
  sqlite3_update_hook(db_, &Impl::rowChanged, impl_.get());
}

Connection::~Connection() {
  sqlite3_update_hook(db_, nullptr, nullptr);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  impl_.reset();  // finalizes the cached statements
  sqlite3_close_v2(db_);
}

std::unique_ptr<Connection> Connection::open(const std::filesystem::path& path, const Options& options) {
  startSqlite();
  int flags = options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  flags |= SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw SqlError(extended & 0xff, extended, "cannot open the database file: " + message, "");
  }
  sqlite3_extended_result_codes(db, 1);
  // From here the connection owns the handle: any throw below closes it.
  std::unique_ptr<Connection> connection(new Connection(db));
  sqlite3_busy_timeout(db, options.busyTimeoutMs);
  if (options.walJournal) {
    if (!options.readOnly) {
      const auto mode = connection->queryText("PRAGMA journal_mode=WAL");
      if (!mode || strcasecmp(mode->c_str(), "wal") != 0) {
        throw SqlError(SQLITE_ERROR, SQLITE_ERROR,
                       "the database refused the WAL journal mode (it reports \"" + mode.value_or("") + "\")",
                       "PRAGMA journal_mode=WAL");
      }
    }
    connection->execute("PRAGMA synchronous=NORMAL");
  }
  if (options.foreignKeys) {
    connection->execute("PRAGMA foreign_keys=ON");
    if (connection->queryInt64("PRAGMA foreign_keys") != 1) {
      throw SqlError(SQLITE_ERROR, SQLITE_ERROR, "foreign-key enforcement could not be turned on",
                     "PRAGMA foreign_keys=ON");
    }
  }
  return connection;
}

void Connection::execute(std::string_view sql) {
  checkLength(sql);
  const char* p = sql.data();
  const char* end = p + sql.size();
  while (p < end) {
    const char* tail = nullptr;
    auto s = impl_->prepare(std::string_view(p, static_cast<std::size_t>(end - p)), 0, &tail);
    const char* next = (tail != nullptr && tail > p) ? tail : end;
    if (s->statement != nullptr) {
      s->sql = std::string(p, static_cast<std::size_t>(next - p));
      if (sqlite3_bind_parameter_count(s->statement) != 0) {
        throw SqlError(SQLITE_RANGE, SQLITE_RANGE, "execute() runs statements without arguments", s->sql);
      }
      impl_->merge(*s);
      Impl::RowWrites writes(*impl_, *s);
      while (impl_->step(*s, true)) {
      }
      writes.finished();
    }
    p = next;
  }
}

void Connection::executeControl(std::string_view sql) { impl_->run(sql, {}, nullptr, false, false); }

void Connection::run(std::string_view sql, const SqlArguments& arguments) {
  impl_->run(sql, arguments, nullptr, false, true);
}

void Connection::forEach(std::string_view sql, const SqlArguments& arguments,
                         const std::function<void(const Row&)>& onRow) {
  impl_->run(sql, arguments, &onRow, false, true);
}

std::optional<std::int64_t> Connection::queryInt64(std::string_view sql, const SqlArguments& arguments) {
  std::optional<std::int64_t> out;
  const std::function<void(const Row&)> onRow = [&](const Row& row) {
    const SqlValue v = row.value(0);
    if (std::holds_alternative<std::nullptr_t>(v)) return;
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
      out = *i;
      return;
    }
    throw DecodingError(row.columnName(0), "expected integer");
  };
  impl_->run(sql, arguments, &onRow, true, true);
  return out;
}

std::optional<std::string> Connection::queryText(std::string_view sql, const SqlArguments& arguments) {
  std::optional<std::string> out;
  const std::function<void(const Row&)> onRow = [&](const Row& row) {
    SqlValue v = row.value(0);
    if (std::holds_alternative<std::nullptr_t>(v)) return;
    if (auto* t = std::get_if<std::string>(&v)) {
      out = std::move(*t);
      return;
    }
    throw DecodingError(row.columnName(0), "expected text");
  };
  impl_->run(sql, arguments, &onRow, true, true);
  return out;
}

bool Connection::queryExists(std::string_view sql, const SqlArguments& arguments) {
  return impl_->run(sql, arguments, nullptr, true, true) > 0;
}

void Connection::releaseUnusedMemory() { sqlite3_db_release_memory(db_); }

std::int64_t Connection::pageCacheBytes() const noexcept {
  int used = 0;
  int highest = 0;
  sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
  return used;
}

// The cache's size is read and set outside the test hook's step count, as
// transaction control is: injected failures land on the callers' statements.
Connection::PageCacheLimit::PageCacheLimit(Connection& connection, std::int64_t bytes)
    : connection_(connection) {
  const std::function<void(const Row&)> onRow = [&](const Row& row) {
    const SqlValue size = row.value(0);
    if (const auto* pages = std::get_if<std::int64_t>(&size)) previous_ = *pages;
  };
  connection_.impl_->run("PRAGMA cache_size", {}, &onRow, false, false);
  // A negative size counts KiB; the PRAGMA takes no bound argument.
  connection_.executeControl("PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(bytes / 1024, 1)));
}

Connection::PageCacheLimit::~PageCacheLimit() {
  if (!previous_) return;
  try {
    connection_.executeControl("PRAGMA cache_size=" + std::to_string(*previous_));
  } catch (...) {
    // The smaller cache stays; it costs speed, never results.
  }
}

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int Connection::changes() const { return sqlite3_changes(db_); }

bool Connection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

bool Connection::inWriteTransaction() const { return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE; }

bool Connection::tableExists(std::string_view table) {
  return queryExists("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", sqlArguments(table));
}

std::vector<std::string> Connection::columnNames(std::string_view table) {
  std::vector<std::string> names;
  forEach("SELECT name FROM pragma_table_info(?)", sqlArguments(table),
          [&](const Row& row) { names.push_back(row.text("name")); });
  return names;
}

void Connection::registerFunction(const std::string& name, int argumentCount, ScalarFunction function) {
  auto* box = new FunctionBox{name, std::move(function)};
  // SQLite calls FunctionBox::destroy when the function is replaced, when the
  // connection closes, and also when this call fails.
  const int rc =
      sqlite3_create_function_v2(db_, name.c_str(), argumentCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC, box,
                                 &FunctionBox::call, nullptr, nullptr, &FunctionBox::destroy);
  if (rc != SQLITE_OK) throwSqlFailure(db_, rc, "");
}

std::set<std::string> Connection::tablesReadBy(const std::function<void()>& fn) {
  std::set<std::string> reads;
  struct Restore {
    Impl& impl;
    std::set<std::string>* previous;
    std::set<std::string>& reads;
    ~Restore() {
      impl.readSink = previous;
      if (previous != nullptr) previous->insert(reads.begin(), reads.end());
    }
  };
  Restore restore{*impl_, std::exchange(impl_->readSink, &reads), reads};
  fn();
  return reads;
}

Connection::KeyedRowScope::KeyedRowScope(Connection& connection, std::string_view table, std::string_view key)
    : connection_(connection),
      previousTable_(std::move(connection.impl_->scopeTable)),
      previousName_(std::move(connection.impl_->scopeName)) {
  connection_.impl_->scopeTable = std::string(table);
  connection_.impl_->scopeName = keyedRowAccessName(table, key);
}

Connection::KeyedRowScope::~KeyedRowScope() {
  connection_.impl_->scopeTable = std::move(previousTable_);
  connection_.impl_->scopeName = std::move(previousName_);
}

void Connection::noteTablesRead(const std::set<std::string>& tables) {
  if (impl_->readSink != nullptr) impl_->readSink->insert(tables.begin(), tables.end());
}

std::set<std::string> Connection::takeWrittenTables() { return std::exchange(impl_->written, {}); }

void Connection::discardWrittenTables() { impl_->written.clear(); }

std::set<std::string> Connection::tablesWrittenBy(const std::function<void()>& fn) {
  // Those written before are set aside while fn runs, and join its own
  // again afterwards, whether fn returns or throws.
  struct Restore {
    Impl& impl;
    std::set<std::string> before;
    ~Restore() { impl.written.merge(before); }
  };
  Restore restore{*impl_, std::exchange(impl_->written, {})};
  fn();
  return impl_->written;
}

std::uint64_t Connection::columnNameResolutions() const { return impl_->columnResolutions; }

void Connection::failStatementAfter(int n, int sqliteCode) { impl_->faults.arm(n, sqliteCode); }

void Connection::clearInjectedFailure() { impl_->faults.disarm(); }

}  // namespace orlune
