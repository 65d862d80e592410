#include "database/upkeep/block_recategorization.h"

#include <set>

#include "database/sql/database_queue.h"
#include "database/upkeep/work_type_reclassification.h"

namespace orlune {
namespace {

constexpr std::string_view kMeeting = "Meeting";

std::vector<std::string> recategorize(Connection& connection, std::string_view blocksOf,
                                      const SqlArguments& owner, std::string_view category,
                                      const ReclassificationScope& scope, std::int64_t nowMs,
                                      const Calendar& calendar, DerivedDayWriters& writers) {
  // `blocksOf` is one of the two constant conditions below, never data.
  // One statement moves the blocks not yet in the category and names the
  // day of each it moved; blocks already there are not rewritten.
  SqlArguments arguments;
  arguments.emplace_back(std::string(category));
  arguments.insert(arguments.end(), owner.begin(), owner.end());
  arguments.push_back(std::string(category));
  arguments.push_back(std::string(kMeeting));
  std::set<std::string, std::less<>> days;
  connection.forEach("UPDATE blocks SET category = ? WHERE " + std::string(blocksOf) +
                         " AND category != ? AND (work_type IS NULL OR work_type != ?) RETURNING day",
                     arguments, [&](const Row& row) {
                       bool wrongType = false;
                       const auto day = row.textViewIfText(0, wrongType);
                       if (day && !days.contains(*day)) days.emplace(*day);
                     });

  for (auto& day : reclassifyBlockWorkTypes(connection, scope, nowMs, calendar, writers)) days.insert(day);
  return {days.begin(), days.end()};
}

}  // namespace

std::vector<std::string> recategorizeSiteBlocks(Connection& connection, std::string_view domain,
                                                std::string_view category, std::int64_t nowMs,
                                                const Calendar& calendar, DerivedDayWriters& writers) {
  return recategorize(connection, "site_domain = ?", sqlArguments(domain), category,
                      ReclassificationScope::site(std::string(domain)), nowMs, calendar, writers);
}

std::vector<std::string> recategorizeSiteBlocks(DatabaseQueue& database, std::string_view domain,
                                                std::string_view category, std::int64_t nowMs,
                                                const Calendar& calendar, DerivedDayWriters& writers) {
  return database.write([&](Connection& connection) {
    return recategorizeSiteBlocks(connection, domain, category, nowMs, calendar, writers);
  });
}

std::vector<std::string> recategorizeAppBlocks(Connection& connection, std::string_view appName,
                                               std::string_view category, std::int64_t nowMs,
                                               const Calendar& calendar, DerivedDayWriters& writers) {
  return recategorize(connection, "app_name = ? AND site_domain IS NULL", sqlArguments(appName), category,
                      ReclassificationScope::app(std::string(appName)), nowMs, calendar, writers);
}

}  // namespace orlune
