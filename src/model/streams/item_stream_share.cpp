#include "model/streams/item_stream_share.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <variant>

#include "database/records/block.h"
#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

struct ShareStreamRow {
  std::string anchorKey;
  std::string name;
};

}  // namespace

std::vector<ItemStreamShare> ItemStreamShare::fetch(std::int64_t itemID, const std::vector<Block>& blocks,
                                                    Connection& db) {
  return fetch(itemID, blocks, StreamOwnershipSnapshot::load(db), db);
}

std::vector<ItemStreamShare> ItemStreamShare::fetch(std::int64_t itemID, const std::vector<Block>& blocks,
                                                    const StreamOwnershipSnapshot& ownership,
                                                    Connection& db) {
  std::unordered_map<std::int64_t, ShareStreamRow> streams;
  db.forEach("SELECT id, anchor_key, name FROM streams", {}, [&](const Row& row) {
    SqlValue id = row.value(0);
    SqlValue anchorKey = row.value(1);
    SqlValue name = row.value(2);
    const auto* idValue = std::get_if<std::int64_t>(&id);
    auto* anchorText = std::get_if<std::string>(&anchorKey);
    auto* nameText = std::get_if<std::string>(&name);
    if (idValue && anchorText && nameText) streams[*idValue] = {std::move(*anchorText), std::move(*nameText)};
  });
  std::unordered_map<std::int64_t, std::int64_t> totals;
  std::vector<std::int64_t> order;
  for (const Block& block : blocks) {
    auto owner = ownership.owner(itemID, block.start, block.end);
    if (!owner) continue;
    auto [entry, inserted] = totals.try_emplace(*owner, 0);
    if (inserted) order.push_back(*owner);
    std::int64_t sum = 0;
    entry->second = __builtin_add_overflow(entry->second, block.durationMs, &sum)
                        ? (block.durationMs > 0 ? INT64_MAX : INT64_MIN)
                        : sum;
  }
  std::vector<ItemStreamShare> out;
  for (std::int64_t stream : order) {
    const std::int64_t total = totals[stream];
    auto row = streams.find(stream);
    if (total < 1 || row == streams.end()) continue;
    out.push_back(ItemStreamShare{stream, row->second.anchorKey, row->second.name, total});
  }
  std::sort(out.begin(), out.end(), [](const ItemStreamShare& a, const ItemStreamShare& b) {
    if (a.totalMs != b.totalMs) return a.totalMs > b.totalMs;
    return a.streamID < b.streamID;
  });
  return out;
}

nlohmann::ordered_json ItemStreamShare::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["streamID"] = streamID;
  json["anchorKey"] = anchorKey;
  json["name"] = name;
  json["totalMs"] = totalMs;
  return json;
}

std::optional<ItemStreamShare> ItemStreamShare::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) return std::nullopt;
  auto integerAt = [&](const char* key) -> std::optional<std::int64_t> {
    auto found = json.find(key);
    if (found == json.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
  };
  auto textAt = [&](const char* key) -> std::optional<std::string> {
    auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  auto streamID = integerAt("streamID");
  auto anchorKey = textAt("anchorKey");
  auto name = textAt("name");
  auto totalMs = integerAt("totalMs");
  if (!streamID || !anchorKey || !name || !totalMs) return std::nullopt;
  return ItemStreamShare{*streamID, std::move(*anchorKey), std::move(*name), *totalMs};
}

}  // namespace orlune
