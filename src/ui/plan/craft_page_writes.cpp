#include "ui/plan/craft_page_writes.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_runner_plan_service.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

// A proposal of the suggestion moved on since the page read it: the whole
// suggestion's write is rolled back.
class CraftChoiceRefused : public std::runtime_error {
 public:
  CraftChoiceRefused() : std::runtime_error("a proposal moved on") {}
};

void craftLogFailure(const Logger* logger, const std::string& what, const std::exception& error) {
  if (logger != nullptr) logger->error(LogCategory::Craft, what + " (" + craftErrorTypeName(error) + ")");
}

}  // namespace

CraftPageWrites::CraftPageWrites(DatabaseQueue& database, SerialExecutor* background, MainExecutor& main,
                                 const Logger* logger, std::function<std::int64_t()> nowMs)
    : database_(database),
      background_(background),
      main_(main),
      logger_(logger),
      nowMs_(std::move(nowMs)),
      alive_(std::make_shared<Alive>()) {}

CraftPageWrites::~CraftPageWrites() = default;

void CraftPageWrites::run(std::function<void()> task) {
  if (background_ == nullptr || !background_->post(task)) task();
}

void CraftPageWrites::choose(CraftStore::ChoiceWrite choices, std::optional<CursorWrite> cursor,
                             std::function<void(bool)> done) {
  std::weak_ptr<Alive> alive = alive_;
  const std::int64_t now = nowMs_();
  run([database = &database_, main = &main_, logger = logger_, alive, choices = std::move(choices), cursor,
       now, done = std::move(done)] {
    bool stored = false;
    try {
      database->write([&](Connection& db) {
        if (!CraftStore::storeChoices(db, choices, now)) throw CraftChoiceRefused();
      });
      stored = true;
    } catch (const std::exception& error) {
      craftLogFailure(logger, "Plan choices could not be saved", error);
    }
    if (stored && cursor) {
      try {
        database->write([&](Connection& db) {
          CraftPersistence{db}.setCursor(cursor->cursor, now, cursor->generationID);
        });
      } catch (const std::exception& error) {
        craftLogFailure(logger, "Plan review position could not be saved", error);
      }
    }
    if (done) {
      main->post([alive, done, stored] {
        if (!alive.expired()) done(stored);
      });
    }
  });
}

void CraftPageWrites::moveCursor(CursorWrite cursor) {
  const std::int64_t now = nowMs_();
  run([database = &database_, logger = logger_, cursor, now] {
    try {
      database->write(
          [&](Connection& db) { CraftPersistence{db}.setCursor(cursor.cursor, now, cursor.generationID); });
    } catch (const std::exception& error) {
      craftLogFailure(logger, "Plan review position could not be saved", error);
    }
  });
}

void CraftPageWrites::setFilter(CraftCanvasFilter filter) {
  run([database = &database_, logger = logger_, filter = std::move(filter)] {
    try {
      MetaStore(*database).setCraftCalendarFilter(filter.hiddenCalendarIDs, filter.showsReminders);
    } catch (const std::exception& error) {
      craftLogFailure(logger, "Plan calendar filter could not be saved", error);
    }
  });
}

void CraftPageWrites::loadChartCollapsed(std::function<void(bool)> done) {
  std::weak_ptr<Alive> alive = alive_;
  run([database = &database_, main = &main_, logger = logger_, alive, done = std::move(done)] {
    bool collapsed = false;
    try {
      collapsed = database->read([](Connection& db) {
        return MetaStore::value(MetaKey::planLabelChartCollapsed, db) == std::optional<std::string>("1");
      });
    } catch (const std::exception& error) {
      craftLogFailure(logger, "Plan label chart preference could not be loaded", error);
    }
    main->post([alive, done, collapsed] {
      if (!alive.expired()) done(collapsed);
    });
  });
}

void CraftPageWrites::saveChartCollapsed(bool collapsed) {
  run([database = &database_, logger = logger_, collapsed] {
    try {
      database->write([collapsed](Connection& db) {
        MetaStore::setValue(MetaKey::planLabelChartCollapsed, collapsed ? "1" : "0", db);
      });
    } catch (const std::exception& error) {
      craftLogFailure(logger, "Plan label chart preference could not be saved", error);
    }
  });
}

}  // namespace orlune
