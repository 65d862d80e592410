#include "ui/shell/shell_meta_writes.h"

#include <exception>
#include <string>
#include <utility>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "settings/meta_store.h"

namespace orlune {

ShellMetaWrites::ShellMetaWrites(DatabaseQueue& database, SerialExecutor& background,
                                 MainExecutor& mainExecutor, const Logger* logger)
    : database_(database), background_(background), mainExecutor_(mainExecutor), logger_(logger) {}

void ShellMetaWrites::storeSettingsSection(SettingsSection::Body body) {
  background_.post([database = &database_, logger = logger_, raw = std::string(rawValue(body))] {
    try {
      database->write([&](Connection& c) { MetaStore::setValue(MetaKey::lastSettingsSection, raw, c); });
    } catch (const std::exception& error) {
      if (logger)
        logger->error(LogCategory::History,
                      std::string("The Settings section was not saved: ") + error.what());
    }
  });
}

void ShellMetaWrites::storeOnboardingCompleted(std::function<void(bool stored)> done) {
  background_.post(
      [database = &database_, main = &mainExecutor_, logger = logger_, done = std::move(done)]() mutable {
        bool stored = false;
        try {
          database->write([](Connection& c) { MetaStore::setValue(MetaKey::onboardingCompleted, "1", c); });
          stored = true;
        } catch (const std::exception& error) {
          if (logger)
            logger->error(LogCategory::History,
                          std::string("Onboarding was not saved as finished: ") + error.what());
        }
        main->post([done = std::move(done), stored] {
          if (done) done(stored);
        });
      });
}

}  // namespace orlune
