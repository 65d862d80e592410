#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/sql/sql_value.h"

namespace orlune {

class Connection;

// The columns a record writes, by name, each with its value (an absent
// optional is NULL). Builds the statements that write them; only the fixed
// column and table names of the record types are spliced into SQL, every
// value is bound.
class RecordColumns {
 public:
  template <class T>
  RecordColumns& add(std::string_view column, T&& value) {
    names_.push_back(column);
    values_.push_back(toSqlValue(std::forward<T>(value)));
    return *this;
  }

  const std::vector<std::string_view>& names() const { return names_; }
  const SqlArguments& values() const { return values_; }
  // The value of a column; throws std::out_of_range for a column not listed.
  const SqlValue& value(std::string_view column) const;

  // "INSERT INTO t (a, b) VALUES (?, ?)", bound with values().
  std::string insertSql(std::string_view table) const;
  // "UPDATE t SET c = ?, … WHERE k = ? AND …", bound with updateArguments(keys).
  std::string updateSql(std::string_view table, std::initializer_list<std::string_view> keys) const;
  SqlArguments updateArguments(std::initializer_list<std::string_view> keys) const;

 private:
  static bool isKey(std::string_view column, std::initializer_list<std::string_view> keys);
  std::vector<std::string_view> names_;
  SqlArguments values_;
};

// Inserts the columns as one row of the table; returns the new row id.
std::int64_t insertRecord(Connection& connection, std::string_view table, const RecordColumns& columns);

// Updates the row with the same key columns, or inserts one when there is
// none.
void saveRecord(Connection& connection, std::string_view table, const RecordColumns& columns,
                std::initializer_list<std::string_view> keys);

}  // namespace orlune
