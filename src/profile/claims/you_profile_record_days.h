#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "base/indirect_iterator.h"
#include "profile/claims/you_profile_record_history.h"

namespace orlune {

// A read-only list of record days in their order, pointing at days their
// owner (a record history or a list of days) keeps for as long as the list
// is read: the chapters pick out days (the active ones, those with a
// calendar) without copying their material. A list of days reads as one.
class YouProfileRecordDays {
 public:
  using Day = YouProfileRecordHistory::Day;

  using const_iterator = IndirectIterator<Day, std::vector<const Day*>::const_iterator>;
  using iterator = const_iterator;
  using value_type = Day;
  using size_type = std::size_t;

  YouProfileRecordDays() = default;
  // Every day of the list, which outlives this one.
  YouProfileRecordDays(const std::vector<Day>& days);  // NOLINT(google-explicit-constructor): reads as one
  explicit YouProfileRecordDays(std::vector<const Day*> days) : days_(std::move(days)) {}

  // The days of `history` whose active time is above 0, in their order.
  static YouProfileRecordDays active(const YouProfileRecordHistory& history);

  std::size_t size() const { return days_.size(); }
  bool empty() const { return days_.empty(); }
  const Day& operator[](std::size_t index) const { return *days_[index]; }
  const Day& front() const { return *days_.front(); }
  const Day& back() const { return *days_.back(); }
  const_iterator begin() const { return const_iterator(days_.begin()); }
  const_iterator end() const { return const_iterator(days_.end()); }
  // The keys of the days, in their order.
  std::vector<std::string> keys() const;

  // The same days in the same order.
  friend bool operator==(const YouProfileRecordDays& a, const YouProfileRecordDays& b);

 private:
  std::vector<const Day*> days_;
};

}  // namespace orlune
