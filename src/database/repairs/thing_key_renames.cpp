#include "database/repairs/thing_key_renames.h"

#include <optional>
#include <vector>

#include "database/sql/connection.h"

namespace orlune {

void ThingKeyRenames::record(const std::string& oldKey, const std::string& newKey, std::int64_t holder) {
  renames_[oldKey] = Target{newKey, holder};
}

void ThingKeyRenames::forward(std::int64_t removed, std::int64_t holder) {
  if (removed != holder) forwards_[removed] = holder;
}

std::string ThingKeyRenames::finalKey(Connection& connection, const Target& target) const {
  std::int64_t row = target.holder;
  // Forwards form chains of deleted rows; each deleted row forwards once, so
  // the walk ends, but a bound keeps a malformed chain from looping.
  for (std::size_t hops = 0; hops <= forwards_.size(); ++hops) {
    const auto next = forwards_.find(row);
    if (next == forwards_.end()) break;
    row = next->second;
  }
  if (auto key = connection.queryText("SELECT identity_key FROM things WHERE id = ?", sqlArguments(row))) {
    return *key;
  }
  return target.newKey;
}

void ThingKeyRenames::applyToCopyEdges(Connection& connection) const {
  std::map<std::string, std::string> keys;
  for (const auto& [oldKey, target] : renames_) {
    std::string key = finalKey(connection, target);
    if (key != oldKey) keys.emplace(oldKey, std::move(key));
  }
  if (!keys.empty()) {
    struct EdgeChange {
      std::int64_t id;
      std::optional<std::string> from;
      std::optional<std::string> to;
    };
    std::vector<EdgeChange> changes;
    connection.forEach("SELECT id, from_key, to_key FROM copy_edges ORDER BY id", {}, [&](const Row& row) {
      const auto from = row.optionalText("from_key");
      const auto to = row.optionalText("to_key");
      const auto newFrom = from ? keys.find(*from) : keys.end();
      const auto newTo = to ? keys.find(*to) : keys.end();
      if (newFrom == keys.end() && newTo == keys.end()) return;
      changes.push_back(EdgeChange{row.int64("id"), newFrom != keys.end() ? newFrom->second : from,
                                   newTo != keys.end() ? newTo->second : to});
    });
    for (const auto& change : changes) {
      connection.run("UPDATE copy_edges SET from_key = ?, to_key = ? WHERE id = ?",
                     sqlArguments(change.from, change.to, change.id));
    }
  }
  connection.run("DELETE FROM copy_edges WHERE from_key = to_key");
}

void deleteDaySummaries(Connection& connection, const std::set<std::string>& days) {
  for (const auto& day : days) connection.run("DELETE FROM day_summaries WHERE day = ?", sqlArguments(day));
}

}  // namespace orlune
