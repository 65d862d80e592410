#include "database/records/record_columns.h"

#include <stdexcept>

#include "database/sql/connection.h"

namespace orlune {

const SqlValue& RecordColumns::value(std::string_view column) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == column) return values_[i];
  }
  throw std::out_of_range("record has no column " + std::string(column));
}

bool RecordColumns::isKey(std::string_view column, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    if (key == column) return true;
  }
  return false;
}

std::string RecordColumns::insertSql(std::string_view table) const {
  std::string sql = "INSERT INTO ";
  sql += table;
  sql += " (";
  std::string marks;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) {
      sql += ", ";
      marks += ", ";
    }
    sql += names_[i];
    marks += '?';
  }
  sql += ") VALUES (";
  sql += marks;
  sql += ')';
  return sql;
}

std::string RecordColumns::updateSql(std::string_view table,
                                     std::initializer_list<std::string_view> keys) const {
  std::string sql = "UPDATE ";
  sql += table;
  sql += " SET ";
  bool first = true;
  for (auto name : names_) {
    if (isKey(name, keys)) continue;
    if (!first) sql += ", ";
    sql += name;
    sql += " = ?";
    first = false;
  }
  sql += " WHERE ";
  first = true;
  for (auto key : keys) {
    if (!first) sql += " AND ";
    sql += key;
    sql += " = ?";
    first = false;
  }
  return sql;
}

SqlArguments RecordColumns::updateArguments(std::initializer_list<std::string_view> keys) const {
  SqlArguments out;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (!isKey(names_[i], keys)) out.push_back(values_[i]);
  }
  for (auto key : keys) out.push_back(value(key));
  return out;
}

std::int64_t insertRecord(Connection& connection, std::string_view table, const RecordColumns& columns) {
  connection.run(columns.insertSql(table), columns.values());
  return connection.lastInsertRowId();
}

}  // namespace orlune

namespace orlune {

void saveRecord(Connection& connection, std::string_view table, const RecordColumns& columns,
                std::initializer_list<std::string_view> keys) {
  connection.run(columns.updateSql(table, keys), columns.updateArguments(keys));
  if (connection.changes() == 0) connection.run(columns.insertSql(table), columns.values());
}

}  // namespace orlune
