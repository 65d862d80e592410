#include "schema_dump.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "database/sql/connection.h"

namespace orlune::testing {

namespace {

std::string collapseWhitespace(std::string_view text) {
  std::string out;
  bool inSpace = false;
  for (char ch : text) {
    if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r') {
      inSpace = true;
      continue;
    }
    if (inSpace && !out.empty()) out.push_back(' ');
    inSpace = false;
    out.push_back(ch);
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

std::vector<std::string> columnLines(Connection& c, const std::string& table) {
  std::vector<std::string> lines;
  c.forEach("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?) ORDER BY cid",
            sqlArguments(table), [&](const Row& row) {
              lines.push_back("  column " + row.text("name") + " " + row.text("type") +
                              " notnull=" + std::to_string(row.int64("notnull")) +
                              " default=" + row.optionalText("dflt_value").value_or("-") +
                              " pk=" + std::to_string(row.int64("pk")));
            });
  return lines;
}

std::vector<std::string> foreignKeyLines(Connection& c, const std::string& table) {
  struct Key {
    std::string parent;
    std::vector<std::string> from;
    std::vector<std::string> to;
    std::string onDelete;
    std::string onUpdate;
  };
  std::map<std::int64_t, Key> keys;
  c.forEach(
      "SELECT id, \"table\", \"from\", \"to\", on_update, on_delete FROM pragma_foreign_key_list(?) "
      "ORDER BY id, seq",
      sqlArguments(table), [&](const Row& row) {
        Key& key = keys[row.int64("id")];
        key.parent = row.text("table");
        key.from.push_back(row.text("from"));
        key.to.push_back(row.optionalText("to").value_or("<pk>"));
        key.onDelete = row.text("on_delete");
        key.onUpdate = row.text("on_update");
      });
  std::vector<std::string> lines;
  for (const auto& [id, key] : keys) {
    lines.push_back("  foreign_key (" + joined(key.from) + ") -> " + key.parent + "(" + joined(key.to) +
                    ") on_delete=" + key.onDelete + " on_update=" + key.onUpdate);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> indexLines(Connection& c, const std::string& table) {
  struct Index {
    std::string name;
    std::int64_t unique;
    std::string origin;
    bool partial;
  };
  std::vector<Index> indexes;
  c.forEach("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)", sqlArguments(table),
            [&](const Row& row) {
              indexes.push_back(
                  {row.text("name"), row.int64("unique"), row.text("origin"), row.int64("partial") != 0});
            });
  std::vector<std::string> lines;
  for (const Index& index : indexes) {
    std::vector<std::string> columns;
    bool expression = false;
    c.forEach("SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno",
              sqlArguments(index.name), [&](const Row& row) {
                std::string column;
                if (row.int64("cid") == -2) {
                  column = "<expr>";
                  expression = true;
                } else {
                  column = row.text("name");
                }
                const std::string collation = row.optionalText("coll").value_or("BINARY");
                if (collation != "BINARY") column += " COLLATE " + collation;
                if (row.int64("desc") != 0) column += " DESC";
                columns.push_back(column);
              });
    std::string line;
    if (index.origin == "c") {
      line =
          "  index " + index.name + " unique=" + std::to_string(index.unique) + " (" + joined(columns) + ")";
      if (index.partial || expression) {
        const auto sql = c.queryText("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?",
                                     sqlArguments(index.name));
        line += " sql=" + collapseWhitespace(sql.value_or(""));
      }
    } else {
      line = "  constraint_index " + index.origin + " unique=" + std::to_string(index.unique) + " (" +
             joined(columns) + ")";
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

std::vector<std::string> dumpSchema(Connection& c) {
  struct Table {
    std::string name;
    std::string sql;
  };
  std::vector<Table> tables;
  c.forEach(
      "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "AND name != 'orlune_migrations'",
      {}, [&](const Row& row) {
        tables.push_back({row.text("name"), row.optionalText("sql").value_or("")});
      });
  std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.name < b.name; });

  std::vector<std::string> lines;
  for (const Table& table : tables) {
    std::string header = "table " + table.name;
    if (table.sql.find("AUTOINCREMENT") != std::string::npos) header += " autoincrement";
    const auto withoutRowid = c.queryInt64(
        "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?", sqlArguments(table.name));
    if (withoutRowid.value_or(0) != 0) header += " without_rowid";
    lines.push_back(header);
    for (auto* part : {&columnLines, &foreignKeyLines, &indexLines}) {
      auto more = part(c, table.name);
      lines.insert(lines.end(), more.begin(), more.end());
    }
    std::vector<std::string> triggers;
    c.forEach("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?",
              sqlArguments(table.name),
              [&](const Row& row) { triggers.push_back("  trigger " + row.text("name")); });
    std::sort(triggers.begin(), triggers.end());
    lines.insert(lines.end(), triggers.begin(), triggers.end());
  }
  return lines;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string describeDifferences(const std::vector<std::string>& expected,
                                const std::vector<std::string>& actual) {
  if (expected == actual) return {};
  // Longest common subsequence, then a line diff: "-" only in expected,
  // "+" only in actual, with the line number in each.
  const std::size_t n = expected.size();
  const std::size_t m = actual.size();
  std::vector<std::vector<std::uint32_t>> lcs(n + 1, std::vector<std::uint32_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      lcs[i][j] = expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  std::ostringstream out;
  std::string currentTable;
  std::size_t i = 0;
  std::size_t j = 0;
  auto noteTable = [&](const std::string& line) {
    if (line.rfind("table ", 0) == 0) currentTable = line;
  };
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == actual[j]) {
      noteTable(expected[i]);
      ++i;
      ++j;
    } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
      out << "+ [" << (j + 1) << "] " << actual[j] << "    (in " << currentTable << ")\n";
      ++j;
    } else {
      out << "- [" << (i + 1) << "] " << expected[i] << "    (in " << currentTable << ")\n";
      ++i;
    }
  }
  return out.str();
}

}  // namespace orlune::testing
