#include "ui/onboarding/gif_frame_delays.h"

#include <cstddef>
#include <cstdint>

namespace orlune {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
  std::uint8_t byte(std::size_t offset = 0) const { return static_cast<std::uint8_t>(bytes_[at_ + offset]); }
  void skip(std::size_t n) { at_ += n; }
  // Skips data sub-blocks up to and with their terminator; false when cut.
  bool skipSubBlocks() {
    while (has(1)) {
      const std::size_t size = byte();
      skip(1);
      if (size == 0) return true;
      if (!has(size)) return false;
      skip(size);
    }
    return false;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::size_t colorTableBytes(std::uint8_t flags) {
  if ((flags & 0x80) == 0) return 0;
  return 3u * (1u << ((flags & 0x07) + 1));
}

}  // namespace

std::optional<std::vector<std::optional<int>>> gifFrameDelays(std::string_view bytes) {
  if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
    return std::nullopt;
  Cursor cursor(bytes);
  cursor.skip(6);
  const std::uint8_t screenFlags = cursor.byte(4);
  cursor.skip(7);
  const std::size_t globalTable = colorTableBytes(screenFlags);
  if (!cursor.has(globalTable)) return std::nullopt;
  cursor.skip(globalTable);

  std::vector<std::optional<int>> delays;
  std::optional<int> pending;
  auto cut = [&delays]() -> std::optional<std::vector<std::optional<int>>> {
    if (delays.empty()) return std::nullopt;
    return delays;
  };
  while (cursor.has(1)) {
    const std::uint8_t introducer = cursor.byte();
    cursor.skip(1);
    if (introducer == 0x3B) break;  // trailer
    if (introducer == 0x21) {
      if (!cursor.has(1)) return cut();
      const std::uint8_t label = cursor.byte();
      cursor.skip(1);
      if (label == 0xF9 && cursor.has(6) && cursor.byte() == 4) {
        pending = static_cast<int>(cursor.byte(2) | (cursor.byte(3) << 8)) * 10;
        cursor.skip(5);
      }
      if (!cursor.skipSubBlocks()) return cut();
      continue;
    }
    if (introducer == 0x2C) {
      if (!cursor.has(9)) return cut();
      const std::uint8_t imageFlags = cursor.byte(8);
      cursor.skip(9);
      const std::size_t localTable = colorTableBytes(imageFlags);
      if (!cursor.has(localTable + 1)) return cut();
      cursor.skip(localTable + 1);  // and the code size
      if (!cursor.skipSubBlocks()) return cut();
      delays.push_back(pending);
      pending.reset();
      continue;
    }
    return cut();  // not a block of a GIF
  }
  return delays;
}

}  // namespace orlune
