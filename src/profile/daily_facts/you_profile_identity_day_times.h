#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orlune {

class Connection;

// One identity's time on one day in an attribution family: the sum of its
// rows' contributions and the largest of their display names.
struct YouProfileIdentityDayTime {
  std::int64_t ms = 0;
  std::string name;
  bool operator==(const YouProfileIdentityDayTime&) const = default;
};

using YouProfileIdentityDays = std::map<std::string, YouProfileIdentityDayTime, std::less<>>;
// By identity key, then by day key, both ascending.
using YouProfileIdentityDayTimes = std::map<std::string, YouProfileIdentityDays, std::less<>>;

// The family's time per identity and day over the days before `beforeDay`
// whose chapter facts are current, summed here from the rows as the table
// holds them: grouping them in SQL sorts every row first, several times the
// cost of reading them. Runs inside the caller's read; throws the database
// error.
YouProfileIdentityDayTimes loadYouProfileIdentityDayTimes(std::string_view family, std::string_view beforeDay,
                                                          Connection& database);

}  // namespace orlune
