#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orlune {

// A list of day keys that does not change once made, shared by everything
// that shows it: copies share the one list, and two copies of the same list
// compare equal without looking at the days. A stream's observation days
// span its whole history; a day's views hold and compare them once for each
// of its cards, on every change of the day.
class SharedDayList {
 public:
  SharedDayList() = default;
  SharedDayList(std::vector<std::string> days)  // NOLINT(google-explicit-constructor): a list of days
      : days_(days.empty() ? nullptr : std::make_shared<const std::vector<std::string>>(std::move(days))) {}

  SharedDayList(std::initializer_list<std::string> days) : SharedDayList(std::vector<std::string>(days)) {}

  const std::vector<std::string>& days() const { return days_ ? *days_ : noDays(); }
  std::size_t size() const { return days().size(); }
  bool empty() const { return days().empty(); }
  auto begin() const { return days().begin(); }
  auto end() const { return days().end(); }
  // Whether the two share one list (equal without comparing).
  bool sharesWith(const SharedDayList& other) const { return days_ == other.days_; }

  friend bool operator==(const SharedDayList& a, const SharedDayList& b) {
    return a.sharesWith(b) || a.days() == b.days();
  }
  friend bool operator==(const SharedDayList& a, const std::vector<std::string>& b) { return a.days() == b; }

 private:
  static const std::vector<std::string>& noDays() {
    static const std::vector<std::string> none;
    return none;
  }
  std::shared_ptr<const std::vector<std::string>> days_;
};

// Of each stream (by id), the days it was observed on.
using DayListsByStream = std::map<std::int64_t, SharedDayList>;

}  // namespace orlune
