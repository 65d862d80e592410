#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orlune {

// Values laid out as their bytes, one after another, for files this
// application writes and reads back itself on the same machine (the
// machine's own byte order; a file's header tells a foreign one apart).
class ByteWriter {
 public:
  template <typename T>
  requires std::is_trivially_copyable_v<T>
  void put(const T& value) {
    const auto* bytes = reinterpret_cast<const char*>(&value);
    out_.append(bytes, sizeof(T));
  }
  // The count, then the elements.
  template <typename T>
  requires std::is_trivially_copyable_v<T>
  void putArray(const std::vector<T>& values) {
    put<std::uint64_t>(values.size());
    if (!values.empty()) out_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
  }
  void putText(std::string_view text) {
    put<std::uint64_t>(text.size());
    out_.append(text);
  }
  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what ByteWriter wrote. Every read checks that the bytes are there:
// a short or malformed record fails the read (false, or none), never reads
// past the end.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : in_(bytes) {}

  template <typename T>
  requires std::is_trivially_copyable_v<T>
  bool get(T& value) {
    if (in_.size() < sizeof(T)) return fail();
    std::memcpy(&value, in_.data(), sizeof(T));
    in_.remove_prefix(sizeof(T));
    return true;
  }
  template <typename T>
  requires std::is_trivially_copyable_v<T>
  bool getArray(std::vector<T>& values) {
    std::uint64_t count = 0;
    if (!get(count)) return false;
    if (count > in_.size() / sizeof(T)) return fail();
    values.resize(static_cast<std::size_t>(count));
    if (count != 0) std::memcpy(values.data(), in_.data(), values.size() * sizeof(T));
    in_.remove_prefix(values.size() * sizeof(T));
    return true;
  }
  bool getText(std::string& text) {
    std::uint64_t size = 0;
    if (!get(size)) return false;
    if (size > in_.size()) return fail();
    text.assign(in_.data(), static_cast<std::size_t>(size));
    in_.remove_prefix(static_cast<std::size_t>(size));
    return true;
  }
  bool atEnd() const { return in_.empty(); }
  bool failed() const { return failed_; }

 private:
  bool fail() {
    failed_ = true;
    in_ = {};
    return false;
  }
  std::string_view in_;
  bool failed_ = false;
};

}  // namespace orlune
