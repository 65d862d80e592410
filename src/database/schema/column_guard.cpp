#include "database/schema/column_guard.h"

#include <algorithm>
#include <string>

#include "database/sql/connection.h"

namespace orlune::schema {

bool addColumnIfMissing(Connection& connection, std::string_view table, std::string_view column,
                        std::string_view addColumnSql) {
  const std::vector<std::string> names = connection.columnNames(table);
  if (std::find(names.begin(), names.end(), column) != names.end()) return false;
  connection.execute(addColumnSql);
  return true;
}

}  // namespace orlune::schema
