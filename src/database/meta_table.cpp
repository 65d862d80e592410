#include "database/meta_table.h"

#include "database/sql/connection.h"

namespace orlune {

namespace {

constexpr std::string_view kMetaTable = "meta";

}  // namespace

// Each touches the one row of its key: an observation that read other keys
// is not woken by its write.
std::optional<std::string> readMetaValue(Connection& connection, std::string_view key) {
  const Connection::KeyedRowScope row(connection, kMetaTable, key);
  return connection.queryText("SELECT value FROM meta WHERE key = ?", sqlArguments(key));
}

void upsertMetaValue(Connection& connection, std::string_view key, std::string_view value) {
  const Connection::KeyedRowScope row(connection, kMetaTable, key);
  connection.run(
      "INSERT INTO meta (key, value)\nVALUES (?, ?)\nON CONFLICT(key) DO UPDATE SET value = excluded.value",
      sqlArguments(key, value));
}

void deleteMetaValue(Connection& connection, std::string_view key) {
  const Connection::KeyedRowScope row(connection, kMetaTable, key);
  connection.run("DELETE FROM meta WHERE key = ?", sqlArguments(key));
}

std::set<std::string> readMetaTextSet(Connection& connection, std::string_view key) {
  std::set<std::string> texts;
  const auto stored = readMetaValue(connection, key);
  if (!stored) return texts;
  std::string_view rest = *stored;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view text = rest.substr(0, comma);
    if (!text.empty()) texts.emplace(text);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return texts;
}

void storeMetaTextSet(Connection& connection, std::string_view key, const std::set<std::string>& texts) {
  if (texts.empty()) {
    deleteMetaValue(connection, key);
    return;
  }
  std::string joined;
  for (const auto& text : texts) {
    if (!joined.empty()) joined += ',';
    joined += text;
  }
  upsertMetaValue(connection, key, joined);
}

}  // namespace orlune
