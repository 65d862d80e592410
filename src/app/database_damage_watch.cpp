#include "app/database_damage_watch.h"

#include <utility>

namespace orlune {

DatabaseDamageNotice databaseDamageNotice(const std::filesystem::path& path) {
  return DatabaseDamageNotice{"Orlune stopped recording",
                              "Orlune's database file is damaged. To keep what it still holds, Orlune has "
                              "stopped writing to it and left "
                              "the file as it is: " +
                                  path.string() + ". Keep a copy of that file before you try to repair it."};
}

DatabaseDamageWatch::DatabaseDamageWatch(OrluneDatabase& database, const Logger& logger,
                                         std::function<void(const DatabaseDamageNotice&)> tellUser)
    : database_(database), logger_(logger), tellUser_(std::move(tellUser)) {}

DatabaseDamageWatch::~DatabaseDamageWatch() { database_.writer().onWritesStopped({}); }

void DatabaseDamageWatch::start() {
  database_.writer().onWritesStopped([this] { writesStopped(); });
}

void DatabaseDamageWatch::writesStopped() {
  if (told_.exchange(true)) return;
  logger_.fault(LogCategory::History,
                "database file is damaged; writing stopped and the file is left as it is");
  if (tellUser_) tellUser_(databaseDamageNotice(database_.path()));
}

}  // namespace orlune
