#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Distinct day keys in plain text order, collected from blocks that come
// mostly in day order: a new day nearly always goes at the end, and a
// repeated one costs one comparison.
class AscendingDayKeys {
 public:
  void add(std::string_view day) {
    if (!days_.empty()) {
      const std::string& last = days_.back();
      if (last == day) return;
      if (day < last) {
        const auto at = std::lower_bound(days_.begin(), days_.end(), day);
        if (*at != day) days_.emplace(at, day);
        return;
      }
    }
    days_.emplace_back(day);
  }
  bool empty() const { return days_.empty(); }
  const std::vector<std::string>& days() const { return days_; }
  std::vector<std::string> take() { return std::move(days_); }

 private:
  std::vector<std::string> days_;
};

}  // namespace orlune
