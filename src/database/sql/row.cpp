#include "database/sql/row.h"

#include <sqlite3.h>

#include <cstring>

#include "database/sql/column_positions.h"
#include "database/sql/sql_error.h"

namespace orlune {
namespace {

const char* storageClassName(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "integer";
    case SQLITE_FLOAT:
      return "real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "blob";
    default:
      return "null";
  }
}

[[noreturn]] void throwWrongType(std::string_view column, const char* wanted, int actual) {
  throw DecodingError(std::string(column),
                      std::string("expected ") + wanted + ", found " + storageClassName(actual));
}

std::string columnText(sqlite3_stmt* statement, int index) {
  const auto* data = sqlite3_column_text(statement, index);
  const int size = sqlite3_column_bytes(statement, index);
  if (data == nullptr || size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

Blob columnBlob(sqlite3_stmt* statement, int index) {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
  const int size = sqlite3_column_bytes(statement, index);
  Blob out;
  if (data != nullptr && size > 0) out.bytes.assign(data, data + size);
  return out;
}

}  // namespace

Row::Row(sqlite3_stmt* statement, const ColumnPositions& columns)
    : statement_(statement), columns_(columns) {}

int Row::indexOf(std::string_view column) const { return columns_.find(column, hint_); }

int Row::requireIndex(std::string_view column) const {
  const int index = indexOf(column);
  if (index < 0) throw DecodingError(std::string(column), "missing column");
  return index;
}

bool Row::hasColumn(std::string_view column) const { return indexOf(column) >= 0; }

bool Row::isNull(std::string_view column) const {
  const int index = indexOf(column);
  return index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

std::int64_t Row::int64(std::string_view column) const {
  if (auto v = optionalInt64(column)) return *v;
  throw DecodingError(std::string(column), hasColumn(column) ? "required value is NULL" : "missing column");
}

double Row::real(std::string_view column) const {
  if (auto v = optionalReal(column)) return *v;
  throw DecodingError(std::string(column), hasColumn(column) ? "required value is NULL" : "missing column");
}

std::string Row::text(std::string_view column) const {
  if (auto v = optionalText(column)) return std::move(*v);
  throw DecodingError(std::string(column), hasColumn(column) ? "required value is NULL" : "missing column");
}

Blob Row::blob(std::string_view column) const {
  if (auto v = optionalBlob(column)) return std::move(*v);
  throw DecodingError(std::string(column), hasColumn(column) ? "required value is NULL" : "missing column");
}

bool Row::boolean(std::string_view column) const {
  if (auto v = optionalBoolean(column)) return *v;
  throw DecodingError(std::string(column), hasColumn(column) ? "required value is NULL" : "missing column");
}

SqlValue Row::value(std::string_view column) const { return value(requireIndex(column)); }

std::optional<std::int64_t> Row::optionalInt64(std::string_view column) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  const int type = sqlite3_column_type(statement_, index);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type != SQLITE_INTEGER) throwWrongType(column, "integer", type);
  return sqlite3_column_int64(statement_, index);
}

std::optional<double> Row::optionalReal(std::string_view column) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  const int type = sqlite3_column_type(statement_, index);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(statement_, index));
  if (type != SQLITE_FLOAT) throwWrongType(column, "real", type);
  return sqlite3_column_double(statement_, index);
}

std::optional<std::string> Row::optionalText(std::string_view column) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  const int type = sqlite3_column_type(statement_, index);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type != SQLITE_TEXT) throwWrongType(column, "text", type);
  return columnText(statement_, index);
}

std::optional<Blob> Row::optionalBlob(std::string_view column) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  const int type = sqlite3_column_type(statement_, index);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type != SQLITE_BLOB) throwWrongType(column, "blob", type);
  return columnBlob(statement_, index);
}

std::optional<bool> Row::optionalBoolean(std::string_view column) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  const int type = sqlite3_column_type(statement_, index);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type != SQLITE_INTEGER) throwWrongType(column, "boolean (0 or 1)", type);
  const auto v = sqlite3_column_int64(statement_, index);
  if (v != 0 && v != 1)
    throw DecodingError(std::string(column), "expected boolean (0 or 1), found another integer");
  return v == 1;
}

std::optional<std::int64_t> Row::int64IfInteger(std::string_view column, bool& wrongType) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  return int64IfInteger(index, wrongType);
}

std::optional<std::string_view> Row::textViewIfText(std::string_view column, bool& wrongType) const {
  const int index = indexOf(column);
  if (index < 0) return std::nullopt;
  return textViewIfText(index, wrongType);
}

// The scans' accessors read the column's value once and then only that value
// (its class, then its content), instead of looking the column up again for
// each: the same answers for a fraction of the calls on every row. The
// connection is used by one thread at a time, so the unprotected value is
// read safely. The column count is the one resolved for the statement.
std::optional<std::int64_t> Row::int64IfInteger(int index, bool& wrongType) const {
  if (index < 0 || index >= columns_.count()) return std::nullopt;
  sqlite3_value* value = sqlite3_column_value(statement_, index);
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_INTEGER) return sqlite3_value_int64(value);
  if (type != SQLITE_NULL) wrongType = true;
  return std::nullopt;
}

std::optional<std::string_view> Row::textViewIfText(int index, bool& wrongType) const {
  if (index < 0 || index >= columns_.count()) return std::nullopt;
  sqlite3_value* value = sqlite3_column_value(statement_, index);
  const int type = sqlite3_value_type(value);
  if (type != SQLITE_TEXT) {
    if (type != SQLITE_NULL) wrongType = true;
    return std::nullopt;
  }
  const auto* data = sqlite3_value_text(value);
  const int size = sqlite3_value_bytes(value);
  if (data == nullptr || size <= 0) return std::string_view();
  return std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::optional<std::span<const std::uint8_t>> Row::blobViewIfBlob(int index, bool& wrongType) const {
  if (index < 0 || index >= columnCount()) return std::nullopt;
  const int type = sqlite3_column_type(statement_, index);
  if (type != SQLITE_BLOB) {
    if (type != SQLITE_NULL) wrongType = true;
    return std::nullopt;
  }
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
  const int size = sqlite3_column_bytes(statement_, index);
  if (data == nullptr || size <= 0) return std::span<const std::uint8_t>();
  return std::span<const std::uint8_t>(data, static_cast<std::size_t>(size));
}

std::optional<std::int64_t> Row::optionalInt64(int index) const {
  bool wrongType = false;
  auto value = int64IfInteger(index, wrongType);
  if (wrongType) throwWrongType(columnName(index), "integer", sqlite3_column_type(statement_, index));
  return value;
}

std::optional<std::string> Row::optionalText(int index) const {
  bool wrongType = false;
  const auto text = textViewIfText(index, wrongType);
  if (wrongType) throwWrongType(columnName(index), "text", sqlite3_column_type(statement_, index));
  if (!text) return std::nullopt;
  return std::string(*text);
}

int Row::columnCount() const { return sqlite3_column_count(statement_); }

std::string Row::columnName(int index) const {
  if (index < 0 || index >= columnCount()) {
    throw DecodingError("#" + std::to_string(index), "column index out of range");
  }
  const char* name = sqlite3_column_name(statement_, index);
  return name != nullptr ? std::string(name) : std::string();
}

SqlValue Row::value(int index) const {
  if (index < 0 || index >= columnCount()) {
    throw DecodingError("#" + std::to_string(index), "column index out of range");
  }
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER:
      return std::int64_t{sqlite3_column_int64(statement_, index)};
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement_, index);
    case SQLITE_TEXT:
      return columnText(statement_, index);
    case SQLITE_BLOB:
      return columnBlob(statement_, index);
    default:
      return nullptr;
  }
}

void Row::throwUnknownEnumeration(std::string_view column, const std::string& /*raw*/) {
  // The stored text is not repeated: error texts end up in logs.
  throw DecodingError(std::string(column), "unknown stored enumeration value");
}

}  // namespace orlune
