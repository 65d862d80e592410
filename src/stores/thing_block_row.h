#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

class Row;

// One block with its thing's label, kind and identity key, as the thing
// queries read them ("SELECT b.*, t.label AS thing_label, …"); decoded by
// column name, other columns ignored.
struct ThingBlockRow {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string appName;
  std::string bundleID;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;
  std::optional<std::string> appPath;
  std::optional<std::string> entity;
  std::string category;
  std::string activityType;
  std::string day;
  std::optional<std::int64_t> thingID;
  std::optional<std::string> siteDomain;
  std::optional<std::string> workType;
  std::string thingLabel;
  std::string thingKind;
  std::string thingIdentityKey;
  std::optional<std::string> terminalProgram;

  bool operator==(const ThingBlockRow&) const = default;

  // Throws SqlError when a column is missing or of the wrong type.
  static ThingBlockRow decode(const Row& row);
};

}  // namespace orlune
