#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class Connection;

// Which work streams carried the recorded work, and how many distinct
// streams each week touched.
struct YouProfileStreamRecord {
  struct Stream {
    std::int64_t id = 0;
    std::string name;
    std::int64_t totalMs = 0;  // over the recorded history
    int days = 0;
    bool operator==(const Stream&) const = default;
  };
  std::vector<Stream> main;                  // at most 3, most stream time first
  std::map<std::string, int> streamsByWeek;  // Monday day key → distinct streams
  bool operator==(const YouProfileStreamRecord&) const = default;

  // Read from the "stream_hours" attributions of the days before
  // `beforeDay` that have current chapter facts: the first three of the
  // twelve top stream identities whose stream still exists, named by its
  // current name, and the distinct streams with time per Monday-to-Sunday
  // week. Runs inside the caller's read; throws the database error.
  static YouProfileStreamRecord load(std::string_view beforeDay, Connection& database);
};

}  // namespace orlune
