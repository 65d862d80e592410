#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "database/sql/sql_value.h"

struct sqlite3_stmt;

namespace orlune {

class ColumnPositions;

// The current row of a running statement, read by column name. Valid only
// inside the callback that receives it. Names are looked up in the
// statement's column positions, resolved once per prepared statement.
//
// Required getters throw DecodingError when the column is missing or NULL or
// holds a value of another storage class that cannot be read as asked (text
// for an integer, say). Optional getters return nullopt for a NULL or missing
// column. Columns that nobody asks for are ignored.
class Row {
 public:
  Row(sqlite3_stmt* statement, const ColumnPositions& columns);

  bool hasColumn(std::string_view column) const;
  bool isNull(std::string_view column) const;  // true when missing too

  std::int64_t int64(std::string_view column) const;
  double real(std::string_view column) const;  // integers are widened
  std::string text(std::string_view column) const;
  Blob blob(std::string_view column) const;
  bool boolean(std::string_view column) const;  // integer 0 or 1, else error
  SqlValue value(std::string_view column) const;

  std::optional<std::int64_t> optionalInt64(std::string_view column) const;
  std::optional<double> optionalReal(std::string_view column) const;
  std::optional<std::string> optionalText(std::string_view column) const;
  std::optional<Blob> optionalBlob(std::string_view column) const;
  std::optional<bool> optionalBoolean(std::string_view column) const;

  // For scans that skip what they cannot use instead of failing: the value
  // when the column holds exactly that storage class; nullopt for NULL or a
  // missing column, and also for a value of another storage class, which
  // then sets `wrongType` (left alone otherwise). A text view is valid only
  // while the row is.
  std::optional<std::int64_t> int64IfInteger(std::string_view column, bool& wrongType) const;
  std::optional<std::string_view> textViewIfText(std::string_view column, bool& wrongType) const;
  // The same by position (column 0 is the first), for scans over many rows.
  std::optional<std::int64_t> int64IfInteger(int index, bool& wrongType) const;
  std::optional<std::string_view> textViewIfText(int index, bool& wrongType) const;
  // The bytes of a blob, valid only while the row is (an empty blob gives an
  // empty span).
  std::optional<std::span<const std::uint8_t>> blobViewIfBlob(int index, bool& wrongType) const;

  // optionalInt64 and optionalText by position (column 0 is the first), for
  // scans over many rows; a value of another storage class throws the
  // DecodingError that names the column.
  std::optional<std::int64_t> optionalInt64(int index) const;
  std::optional<std::string> optionalText(int index) const;

  // Positional access for ad-hoc queries (column 0 is the first).
  int columnCount() const;
  std::string columnName(int index) const;
  SqlValue value(int index) const;

  // Decodes a stored enumeration by exact raw text: parse(text) returns
  // nullopt for text outside the list, which becomes a DecodingError.
  template <class E, class Parse>
  E enumeration(std::string_view column, Parse parse) const {
    auto raw = text(column);
    if (auto v = parse(raw)) return *v;
    throwUnknownEnumeration(column, raw);
  }
  template <class E, class Parse>
  std::optional<E> optionalEnumeration(std::string_view column, Parse parse) const {
    auto raw = optionalText(column);
    if (!raw) return std::nullopt;
    if (auto v = parse(*raw)) return *v;
    throwUnknownEnumeration(column, *raw);
  }

 private:
  int indexOf(std::string_view column) const;  // -1 when missing
  int requireIndex(std::string_view column) const;
  [[noreturn]] static void throwUnknownEnumeration(std::string_view column, const std::string& raw);

  sqlite3_stmt* statement_;
  const ColumnPositions& columns_;
  mutable int hint_ = 0;  // where the next name is likely to be
};

}  // namespace orlune
