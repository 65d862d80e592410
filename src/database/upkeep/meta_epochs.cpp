#include "database/upkeep/meta_epochs.h"

#include <limits>
#include <string>

#include "base/integer_text.h"
#include "database/meta_table.h"

namespace orlune {

std::int64_t readMetaCounter(Connection& connection, std::string_view key) {
  const auto text = readMetaValue(connection, key);
  if (!text) return 0;
  return parsePlatformInteger(*text).value_or(0);
}

void raiseMetaCounter(Connection& connection, std::string_view key) {
  const std::int64_t value = readMetaCounter(connection, key);
  if (value == std::numeric_limits<std::int64_t>::max()) {
    throw YouProfileMetaFailure(YouProfileMetaError::epochOverflow, "you profile epoch overflow");
  }
  upsertMetaValue(connection, key, std::to_string(value + 1));
}

}  // namespace orlune
