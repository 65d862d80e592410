#pragma once

#include <string>
#include <variant>

namespace orlune {

// Which planning rows a cleanup deletes.
struct CraftCleanupScope {
  // The generations whose week ended on or before the day.
  struct ExpireWeek {
    std::string endingOnOrBefore;
    bool operator==(const ExpireWeek&) const = default;
  };
  // Everything before the day (the week that ends on it stays).
  struct Retention {
    std::string beforeDay;
    bool operator==(const Retention&) const = default;
  };
  // Every planning row, with all recorded data.
  struct ClearAll {
    bool operator==(const ClearAll&) const = default;
  };

  std::variant<ExpireWeek, Retention, ClearAll> kind;

  static CraftCleanupScope expireWeek(std::string endingOnOrBefore) {
    return {ExpireWeek{std::move(endingOnOrBefore)}};
  }
  static CraftCleanupScope retention(std::string beforeDay) { return {Retention{std::move(beforeDay)}}; }
  static CraftCleanupScope clearAll() { return {ClearAll{}}; }

  bool operator==(const CraftCleanupScope&) const = default;
};

}  // namespace orlune
