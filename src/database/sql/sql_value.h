#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orlune {

// A blob as SQLite stores it.
struct Blob {
  std::vector<std::uint8_t> bytes;
  bool operator==(const Blob&) const = default;
};

// One SQL value: NULL, integer, real, text (UTF-8) or blob.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;

// Conversions used when binding arguments. Optionals bind NULL when empty.
inline SqlValue toSqlValue(std::nullptr_t) { return nullptr; }
inline SqlValue toSqlValue(bool v) { return std::int64_t{v ? 1 : 0}; }
inline SqlValue toSqlValue(int v) { return std::int64_t{v}; }
inline SqlValue toSqlValue(long v) { return std::int64_t{v}; }
inline SqlValue toSqlValue(long long v) { return std::int64_t{v}; }
inline SqlValue toSqlValue(unsigned v) { return std::int64_t{v}; }
inline SqlValue toSqlValue(double v) { return v; }
inline SqlValue toSqlValue(const char* v) { return std::string(v); }
inline SqlValue toSqlValue(std::string v) { return v; }
inline SqlValue toSqlValue(std::string_view v) { return std::string(v); }
inline SqlValue toSqlValue(Blob v) { return v; }
inline SqlValue toSqlValue(SqlValue v) { return v; }
template <class T>
SqlValue toSqlValue(const std::optional<T>& v) {
  return v ? toSqlValue(*v) : SqlValue{nullptr};
}

using SqlArguments = std::vector<SqlValue>;

template <class... A>
SqlArguments sqlArguments(A&&... args) {
  SqlArguments out;
  out.reserve(sizeof...(A));
  (out.push_back(toSqlValue(std::forward<A>(args))), ...);
  return out;
}

}  // namespace orlune
