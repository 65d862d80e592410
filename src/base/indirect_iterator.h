#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>

namespace orlune {

// A random-access iterator over a sequence of pointers (plain or shared)
// that reads as one over the values they point at: a list that points at or
// shares its elements instead of copying them reads like a vector of them.
template <typename Value, typename Base>
class IndirectIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = const Value*;
  using reference = const Value&;

  IndirectIterator() = default;
  explicit IndirectIterator(Base at) : at_(at) {}
  reference operator*() const { return **at_; }
  pointer operator->() const { return std::addressof(**at_); }
  reference operator[](difference_type n) const { return *at_[n]; }
  IndirectIterator& operator++() {
    ++at_;
    return *this;
  }
  IndirectIterator operator++(int) { return IndirectIterator(at_++); }
  IndirectIterator& operator--() {
    --at_;
    return *this;
  }
  IndirectIterator operator--(int) { return IndirectIterator(at_--); }
  IndirectIterator& operator+=(difference_type n) {
    at_ += n;
    return *this;
  }
  IndirectIterator& operator-=(difference_type n) {
    at_ -= n;
    return *this;
  }
  friend IndirectIterator operator+(IndirectIterator it, difference_type n) { return it += n; }
  friend IndirectIterator operator+(difference_type n, IndirectIterator it) { return it += n; }
  friend IndirectIterator operator-(IndirectIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const IndirectIterator& a, const IndirectIterator& b) {
    return a.at_ - b.at_;
  }
  friend auto operator<=>(const IndirectIterator&, const IndirectIterator&) = default;
  friend bool operator==(const IndirectIterator&, const IndirectIterator&) = default;

 private:
  Base at_;
};

}  // namespace orlune
