#include "profile/claims/you_profile_day_ms.h"

#include <algorithm>
#include <stdexcept>

namespace orlune {

YouProfileDayMs::YouProfileDayMs(std::initializer_list<value_type> entries) {
  for (const auto& [day, ms] : entries) {
    const auto at = lowerBound(day);
    if (at == entries_.end() || at->first != day) entries_.emplace(at, day, ms);
  }
}

std::vector<YouProfileDayMs::value_type>::iterator YouProfileDayMs::lowerBound(std::string_view day) {
  // A day after the last, the usual case, is found without a search.
  if (entries_.empty() || entries_.back().first < day) return entries_.end();
  return std::lower_bound(entries_.begin(), entries_.end(), day,
                          [](const value_type& entry, std::string_view key) { return entry.first < key; });
}

std::int64_t& YouProfileDayMs::operator[](std::string_view day) {
  auto at = lowerBound(day);
  if (at == entries_.end() || at->first != day) at = entries_.emplace(at, std::string(day), 0);
  return at->second;
}

YouProfileDayMs::const_iterator YouProfileDayMs::find(std::string_view day) const {
  const auto at =
      std::lower_bound(entries_.begin(), entries_.end(), day,
                       [](const value_type& entry, std::string_view key) { return entry.first < key; });
  return at != entries_.end() && at->first == day ? at : entries_.end();
}

std::int64_t YouProfileDayMs::at(std::string_view day) const {
  const auto found = find(day);
  if (found == entries_.end()) throw std::out_of_range("no such day");
  return found->second;
}

void YouProfileDayMs::erase(std::string_view day) {
  const auto at = lowerBound(day);
  if (at != entries_.end() && at->first == day) entries_.erase(at);
}

}  // namespace orlune
