#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orlune {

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
};

}  // namespace orlune
