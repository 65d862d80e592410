#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testing/database/migrated_test_database.h"

namespace orlune::testing {

// A migrated database file of its own (copied from one migrated once per
// test binary), with helpers that put raw rows in the tables the stream
// model reads.
class StreamsTestDatabase : public MigratedTestDatabase {
 public:
  std::int64_t addStream(std::string_view anchorKey, std::string_view name);
  // A raw pins row; every column as given (NULL where none).
  void addPinRow(std::optional<std::string> kind, std::optional<std::int64_t> streamID,
                 std::optional<std::string> payload, std::optional<std::int64_t> createdTs);
  // Replaces `pins` by a copy without NOT NULL columns, as a damaged file
  // might hold it.
  void relaxPinsTable();
  std::int64_t addBlock(std::int64_t start, std::int64_t end, std::string_view appName,
                        std::string_view bundleID, std::optional<std::string> siteDomain,
                        std::string_view category = "Development");
  void addSite(std::string_view domain, std::optional<std::string> name);
  void addEvent(std::string_view eventKey, std::string_view calendarID, std::int64_t start, std::int64_t end);
};

}  // namespace orlune::testing
