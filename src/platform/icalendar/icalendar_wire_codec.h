#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The payload encoding of the frames between the app and its calendar
// helper processes: bytes, flags, variable-length integers (signed ones
// zigzagged) and length-prefixed texts. A reader that meets anything out of
// place stops for good (ok() false) and yields zeros and empty texts.

class IcalendarWireWriter {
 public:
  void byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void flag(bool value) { byte(value ? 1 : 0); }
  void unsignedNumber(std::uint64_t value) {
    while (value >= 0x80) {
      byte(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    byte(static_cast<std::uint8_t>(value));
  }
  void signedNumber(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    unsignedNumber((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
  }
  void text(std::string_view value) {
    unsignedNumber(value.size());
    out_.append(value);
  }
  void optionalText(const std::optional<std::string>& value) {
    flag(value.has_value());
    if (value) text(*value);
  }
  void optionalSigned(const std::optional<std::int64_t>& value) {
    flag(value.has_value());
    if (value) signedNumber(*value);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

class IcalendarWireReader {
 public:
  explicit IcalendarWireReader(std::string_view in) : in_(in) {}

  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == in_.size(); }

  std::uint8_t byte() {
    if (!ok_ || pos_ >= in_.size()) return fail();
    return static_cast<std::uint8_t>(in_[pos_++]);
  }
  bool flag() {
    const auto value = byte();
    if (value > 1) fail();
    return value == 1;
  }
  std::uint64_t unsignedNumber() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = byte();
      if (!ok_) return 0;
      value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return value;
    }
    return fail();
  }
  std::int64_t signedNumber() {
    const std::uint64_t raw = unsignedNumber();
    return static_cast<std::int64_t>((raw >> 1) ^ (~(raw & 1) + 1));
  }
  std::string text() {
    const std::uint64_t size = unsignedNumber();
    if (!ok_ || size > in_.size() - pos_) {
      fail();
      return {};
    }
    std::string value(in_.substr(pos_, size));
    pos_ += size;
    return value;
  }
  std::optional<std::string> optionalText() {
    if (!flag()) return std::nullopt;
    return text();
  }
  std::optional<std::int64_t> optionalSigned() {
    if (!flag()) return std::nullopt;
    return signedNumber();
  }
  // A count of items that each take at least one byte: never more than the
  // bytes left, so a hostile count cannot ask for a huge allocation.
  std::size_t count() {
    const std::uint64_t n = unsignedNumber();
    if (!ok_ || n > in_.size() - pos_) {
      fail();
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
  template <class E>
  E enumeration(std::uint8_t last) {
    const std::uint8_t value = byte();
    if (value > last) fail();
    return static_cast<E>(ok_ ? value : 0);
  }

 private:
  std::uint8_t fail() {
    ok_ = false;
    return 0;
  }
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace orlune
