#include "database/sql/table_access.h"

namespace orlune {

namespace {

constexpr char kKeySeparator = ':';

// The table a tracked name belongs to.
std::string_view tableOf(std::string_view name) {
  const auto colon = name.find(kKeySeparator);
  return colon == std::string_view::npos ? name : name.substr(0, colon);
}

bool isKeyed(std::string_view name) { return name.find(kKeySeparator) != std::string_view::npos; }

// Whether `names` holds any keyed row of `table`.
bool holdsKeyedRowOf(const std::set<std::string>& names, std::string_view table) {
  std::string prefix(table);
  prefix.push_back(kKeySeparator);
  const auto found = names.lower_bound(prefix);
  return found != names.end() && std::string_view(*found).substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string keyedRowAccessName(std::string_view table, std::string_view key) {
  std::string name(table);
  name.push_back(kKeySeparator);
  name.append(key);
  return name;
}

bool commitTouches(const std::set<std::string>& read, const std::set<std::string>& written) {
  for (const std::string& name : written) {
    if (read.contains(name)) return true;
    if (isKeyed(name)) {
      if (read.contains(std::string(tableOf(name)))) return true;
    } else if (holdsKeyedRowOf(read, name)) {
      return true;
    }
  }
  return false;
}

std::set<std::string> narrowedToKeyedRows(const std::set<std::string>& region,
                                          const std::set<std::string>& read) {
  std::set<std::string> out;
  for (const std::string& table : region) {
    if (isKeyed(table) || read.contains(table) || !holdsKeyedRowOf(read, table)) {
      out.insert(table);
      continue;
    }
    std::string prefix = table;
    prefix.push_back(kKeySeparator);
    for (auto row = read.lower_bound(prefix);
         row != read.end() && std::string_view(*row).substr(0, prefix.size()) == prefix; ++row)
      out.insert(*row);
  }
  return out;
}

bool commitTouchesTable(const std::set<std::string>& written, std::string_view table) {
  return written.contains(std::string(table)) || holdsKeyedRowOf(written, table);
}

bool commitTouchesKeyedRow(const std::set<std::string>& written, std::string_view table,
                           std::string_view key) {
  return written.contains(std::string(table)) || written.contains(keyedRowAccessName(table, key));
}

}  // namespace orlune
