#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/records/block.h"
#include "database/records/block_row.h"

namespace orlune {

class Connection;

// One day's block rows, each with its site's display name, as
// BlockQueries::fetchDay reads them: copied out of the statement in one pass
// on the connection, so that forming the blocks, the costlier part, may
// happen later and on any thread.
class DayBlockRows {
 public:
  // Inside the caller's read or write; throws the database error, and the
  // DecodingError of a row that cannot be decoded.
  static DayBlockRows fetch(Connection& connection, std::string_view day);

  // The blocks in start, end and id order; rows without an id are left out.
  // Touches no connection.
  std::vector<Block> blocks() const;

 private:
  // One value: an integer, or a text at [offset, offset + size) of texts_.
  struct Cell {
    std::int64_t value = 0;
    std::uint32_t size = 0;
    bool present = false;
  };

  BlockRow rowAt(std::size_t row, std::optional<std::string>& siteName) const;
  std::optional<std::string> textAt(const Cell& cell) const;

  std::size_t rowCount_ = 0;
  std::vector<Cell> cells_;  // the columns of each row in turn
  std::string texts_;
  // Rows whose values only a decode by column name could read.
  std::map<std::size_t, std::pair<BlockRow, std::optional<std::string>>> decodedByName_;
};

}  // namespace orlune
