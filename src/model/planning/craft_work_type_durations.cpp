#include "model/planning/craft_work_type_durations.h"

#include <algorithm>

namespace orlune {

CraftWorkTypeDurations::CraftWorkTypeDurations(const CraftWorkTypeDurations& other)
    : single_(other.single_),
      size_(other.size_),
      spilled_(other.spilled_ ? std::make_unique<std::vector<value_type>>(*other.spilled_) : nullptr) {}

CraftWorkTypeDurations::CraftWorkTypeDurations(CraftWorkTypeDurations&& other) noexcept
    : single_(other.single_), size_(std::exchange(other.size_, 0)), spilled_(std::move(other.spilled_)) {}

CraftWorkTypeDurations& CraftWorkTypeDurations::operator=(const CraftWorkTypeDurations& other) {
  if (this != &other) *this = CraftWorkTypeDurations(other);
  return *this;
}

CraftWorkTypeDurations& CraftWorkTypeDurations::operator=(CraftWorkTypeDurations&& other) noexcept {
  if (this != &other) {
    single_ = other.single_;
    size_ = std::exchange(other.size_, 0);
    spilled_ = std::move(other.spilled_);
  }
  return *this;
}

bool CraftWorkTypeDurations::emplace(WorkType type, std::int64_t ms) {
  const auto byType = [](const value_type& entry, WorkType wanted) { return entry.first < wanted; };
  const value_type* at = std::lower_bound(begin(), end(), type, byType);
  if (at != end() && at->first == type) return false;
  if (size_ == 0) {
    single_ = {type, ms};
  } else {
    const auto offset = static_cast<std::ptrdiff_t>(at - begin());
    if (!spilled_) spilled_ = std::make_unique<std::vector<value_type>>(1, single_);
    spilled_->insert(spilled_->begin() + offset, value_type{type, ms});
  }
  ++size_;
  return true;
}

bool CraftWorkTypeDurations::operator==(const CraftWorkTypeDurations& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

}  // namespace orlune
