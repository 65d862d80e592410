#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "things/work_type.h"

namespace orlune {

// Time per work type of one focus run, types ascending, each type at most
// once. Reads like a map, but keeps one type (a run is one application, so
// mostly one type) in place without an allocation and in 32 bytes: a year of
// runs holds hundreds of thousands.
class CraftWorkTypeDurations {
 public:
  using value_type = std::pair<WorkType, std::int64_t>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;

  CraftWorkTypeDurations() = default;
  // A type given twice keeps its first time, as a map built from the list would.
  CraftWorkTypeDurations(std::initializer_list<std::pair<const WorkType, std::int64_t>> entries) {
    for (const auto& [type, ms] : entries) emplace(type, ms);
  }
  CraftWorkTypeDurations(const std::map<WorkType, std::int64_t>& entries) {  // NOLINT: reads as the map
    for (const auto& [type, ms] : entries) emplace(type, ms);
  }

  CraftWorkTypeDurations(const CraftWorkTypeDurations& other);
  CraftWorkTypeDurations& operator=(const CraftWorkTypeDurations& other);
  CraftWorkTypeDurations(CraftWorkTypeDurations&& other) noexcept;
  CraftWorkTypeDurations& operator=(CraftWorkTypeDurations&& other) noexcept;
  ~CraftWorkTypeDurations() = default;

  const_iterator begin() const { return spilled_ ? spilled_->data() : &single_; }
  const_iterator end() const { return begin() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Adds the type's time unless the type is already there; tells whether it was added.
  bool emplace(WorkType type, std::int64_t ms);

  bool operator==(const CraftWorkTypeDurations& other) const;
  friend bool operator==(const CraftWorkTypeDurations& durations,
                         const std::map<WorkType, std::int64_t>& entries) {
    return durations == CraftWorkTypeDurations(entries);
  }

 private:
  value_type single_{};  // the entry while there is at most one
  std::uint32_t size_ = 0;
  std::unique_ptr<std::vector<value_type>> spilled_;  // every entry, once there are two or more
};

}  // namespace orlune
