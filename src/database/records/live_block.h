#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

// The block capture holds open and has not written yet, as the day and week
// views show it before it is stored.
struct LiveBlock {
  std::int64_t start = 0;
  // The start of a pending switch: the shown end stops there.
  std::optional<std::int64_t> settledEnd;
  std::string appName;
  std::string bundleID;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;
  std::optional<std::string> appPath;
  std::optional<std::string> entity;
  std::optional<std::string> thingIdentityKey;
  std::optional<std::int64_t> thingID;  // absent until the block is stored
  std::optional<std::string> siteDomain;
  std::string category;
  std::string activityType;
  std::optional<std::string> workType;
  bool operator==(const LiveBlock&) const = default;
};

}  // namespace orlune
