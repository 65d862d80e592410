#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlune {

// Milliseconds by day key, ascending by day: one sorted list instead of a
// tree with a node per day (a stream's days over a long history number in
// the thousands). Set in ascending order of days, as the stored rows come,
// each day is appended.
class YouProfileDayMs {
 public:
  using value_type = std::pair<std::string, std::int64_t>;
  using const_iterator = std::vector<value_type>::const_iterator;

  YouProfileDayMs() = default;
  // As a map made from the same entries: the first of a day counts.
  YouProfileDayMs(std::initializer_list<value_type> entries);

  // The day's milliseconds, 0 when the day was not there before.
  std::int64_t& operator[](std::string_view day);
  // The day's milliseconds; throws std::out_of_range for a day not there.
  std::int64_t at(std::string_view day) const;
  const_iterator find(std::string_view day) const;
  void erase(std::string_view day);
  // Gives back the room the list grew by beyond its days.
  void shrinkToFit() { entries_.shrink_to_fit(); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool operator==(const YouProfileDayMs&) const = default;

 private:
  std::vector<value_type>::iterator lowerBound(std::string_view day);
  std::vector<value_type> entries_;
};

}  // namespace orlune
