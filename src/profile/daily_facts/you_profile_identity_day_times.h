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

// The rows that sum makes of, one call per row with a text identity key and
// day, in no fixed order: its key, day, contribution (0 when not a number)
// and display name (empty when not text). For readers that keep less of
// each row than the sum does. Runs inside the caller's read; throws the
// database error.
using YouProfileIdentityRowVisitor =
    std::function<void(std::string_view key, std::string_view day, std::int64_t ms, std::string_view name)>;
void forEachYouProfileIdentityRow(std::string_view family, std::string_view beforeDay, Connection& database,
                                  const YouProfileIdentityRowVisitor& visit);

}  // namespace orlune
