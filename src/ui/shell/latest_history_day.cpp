#include "ui/shell/latest_history_day.h"

#include "database/sql/connection.h"

namespace orlune {

std::optional<std::string> readLatestRecordedDay(Connection& connection) {
  return connection.queryText("SELECT MAX(day) FROM blocks");
}

std::string latestHistoryDay(const std::string& today, const std::optional<std::string>& latestRecorded) {
  if (latestRecorded && *latestRecorded < today) return *latestRecorded;
  return today;
}

}  // namespace orlune
