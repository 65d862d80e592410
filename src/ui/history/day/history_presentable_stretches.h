#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "base/indirect_iterator.h"
#include "model/streams/stream_stretches.h"

namespace orlune {

// The significant stretches of a day, read like a vector of stretches. Each
// stretch is shared between copies of the list, so a day rebuilt after a
// change of its open block keeps every stretch but the open one without
// copying their blocks. Two lists are equal when their stretches are.
class HistoryPresentableStretches {
 public:
  using StretchPointer = std::shared_ptr<const StreamStretch>;

  using const_iterator = IndirectIterator<StreamStretch, std::vector<StretchPointer>::const_iterator>;
  using iterator = const_iterator;
  using value_type = StreamStretch;
  using size_type = std::size_t;

  HistoryPresentableStretches() = default;

  void reserve(std::size_t count) { stretches_.reserve(count); }
  void push_back(StreamStretch stretch) {
    stretches_.push_back(std::make_shared<const StreamStretch>(std::move(stretch)));
  }
  // Shares a stretch with the lists that already hold it.
  void push_back(StretchPointer stretch) { stretches_.push_back(std::move(stretch)); }

  std::size_t size() const { return stretches_.size(); }
  bool empty() const { return stretches_.empty(); }
  const StreamStretch& operator[](std::size_t index) const { return *stretches_[index]; }
  const StreamStretch& front() const { return *stretches_.front(); }
  const StreamStretch& back() const { return *stretches_.back(); }
  const_iterator begin() const { return const_iterator(stretches_.begin()); }
  const_iterator end() const { return const_iterator(stretches_.end()); }
  // The shared stretch at `index`.
  const StretchPointer& shared(std::size_t index) const { return stretches_[index]; }

  bool operator==(const HistoryPresentableStretches& other) const {
    if (stretches_.size() != other.stretches_.size()) return false;
    for (std::size_t i = 0; i < stretches_.size(); ++i) {
      if (stretches_[i] != other.stretches_[i] && !(*stretches_[i] == *other.stretches_[i])) return false;
    }
    return true;
  }

 private:
  std::vector<StretchPointer> stretches_;
};

}  // namespace orlune
