#include "ui/history/day/history_insight_gutter_preference.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

// The unqualified name of an error's type, "SqlError".
std::string gutterErrorTypeName(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  const std::size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace

struct HistoryInsightGutterPreference::Shared {};

HistoryInsightGutterPreference::HistoryInsightGutterPreference(DatabaseQueue& database,
                                                               SerialExecutor* background, MainExecutor& main,
                                                               const Logger* logger)
    : database_(database),
      background_(background),
      main_(main),
      logger_(logger),
      alive_(std::make_shared<Shared>()) {}

HistoryInsightGutterPreference::~HistoryInsightGutterPreference() = default;

void HistoryInsightGutterPreference::run(std::function<void()> task) {
  if (background_ == nullptr || !background_->post(task)) task();
}

void HistoryInsightGutterPreference::load(std::function<void(bool)> done) {
  std::weak_ptr<Shared> alive = alive_;
  // The task holds the application's database, executor and log, never
  // the preference, which the page may drop meanwhile.
  run([database = &database_, main = &main_, logger = logger_, alive, done = std::move(done)] {
    if (alive.expired()) return;
    bool collapsed = false;
    try {
      collapsed = database->read([](Connection& db) {
        return MetaStore::value(MetaKey::historyInsightGutterCollapsed, db) ==
               std::optional<std::string>("1");
      });
    } catch (const std::exception& error) {
      if (logger != nullptr) {
        logger->error(LogCategory::History, "History insight gutter preference could not be loaded (" +
                                                gutterErrorTypeName(error) + ")");
      }
    }
    main->post([alive, done, collapsed] {
      if (!alive.expired()) done(collapsed);
    });
  });
}

void HistoryInsightGutterPreference::save(bool collapsed, std::function<void(bool)> done) {
  std::weak_ptr<Shared> alive = alive_;
  run([database = &database_, main = &main_, logger = logger_, alive, collapsed, done = std::move(done)] {
    if (alive.expired()) return;
    bool saved = true;
    try {
      database->write([collapsed](Connection& db) {
        MetaStore::setValue(MetaKey::historyInsightGutterCollapsed, std::string(collapsed ? "1" : "0"), db);
      });
    } catch (const std::exception& error) {
      saved = false;
      if (logger != nullptr) {
        logger->error(LogCategory::History, "History insight gutter preference could not be saved (" +
                                                gutterErrorTypeName(error) + ")");
      }
    }
    main->post([alive, done, saved] {
      if (!alive.expired()) done(saved);
    });
  });
}

}  // namespace orlune
