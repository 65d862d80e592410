#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

struct Block;

// Where a work item's icon is drawn from: the application of one of its
// blocks and, for a website, its site domain.
struct WorkItemIcon {
  std::string appName;
  std::string bundleID;
  std::optional<std::string> siteDomain;

  bool operator==(const WorkItemIcon&) const = default;
};

// The block that supplies an item's icon: the latest-starting one seen.
struct WorkItemIconSighting {
  WorkItemIcon icon;
  std::int64_t start = 0;

  bool operator==(const WorkItemIconSighting&) const = default;

  // Per thing, its latest-starting block in the list (on equal starts the
  // one listed first); blocks without a thing are skipped, ownership and
  // days play no part.
  static std::map<std::int64_t, WorkItemIconSighting> latestByThing(const std::vector<Block>& blocks);
};

}  // namespace orlune
