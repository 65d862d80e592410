#include "ui/settings/settings_write.h"

#include <exception>
#include <utility>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "settings/settings.h"

namespace orlune {

SettingsWrite queuedSettingsWrite(SerialExecutor& queue, MainExecutor& main) {
  return [queue = &queue, main = &main](std::function<void()> work, std::function<void(bool)> done) {
    queue->post([main, work = std::move(work), done = std::move(done)] {
      bool stored = true;
      try {
        work();
      } catch (const std::exception&) {
        stored = false;
      }
      if (done) main->post([done, stored] { done(stored); });
    });
  };
}

void applySettingsPatch(DatabaseQueue& database, const SettingsPatch& patch) {
  database.write(
      [&](Connection& db) { (void)patch.apply(db, Calendar::utc(), WorkingScheduleSaveContext{}); });
}

}  // namespace orlune
