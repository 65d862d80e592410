#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

class StreamOwnershipSnapshot;

class Connection;
struct Block;

// How much of one item's recorded time belongs to one stream.
struct ItemStreamShare {
  std::int64_t streamID = 0;
  std::string anchorKey;
  std::string name;
  std::int64_t totalMs = 0;

  bool operator==(const ItemStreamShare&) const = default;

  // How the given blocks of the item split across streams: each block's
  // stored duration counted for the stream that owned the item (not the
  // block's own thing) over the block's span, under the ownership loaded
  // now. Streams whose row is gone are left out. By total, largest first,
  // then by stream id. Throws the database error.
  static std::vector<ItemStreamShare> fetch(std::int64_t itemID, const std::vector<Block>& blocks,
                                            Connection& db);
  // The same under an ownership the caller already holds.
  static std::vector<ItemStreamShare> fetch(std::int64_t itemID, const std::vector<Block>& blocks,
                                            const StreamOwnershipSnapshot& ownership, Connection& db);

  // Keys "streamID", "anchorKey", "name" and "totalMs"; decoding needs all
  // four with the right types and gives none otherwise.
  nlohmann::ordered_json toJson() const;
  static std::optional<ItemStreamShare> fromJson(const nlohmann::ordered_json& json);
};

}  // namespace orlune
