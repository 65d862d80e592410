#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orlune {

// The stored delay of every frame of a GIF, in milliseconds, read from its
// graphic control blocks without decoding a pixel; a frame without one has
// none. No value when the bytes are not a GIF or end inside a block before
// any frame; a GIF cut short after its first frames gives those frames.
std::optional<std::vector<std::optional<int>>> gifFrameDelays(std::string_view bytes);

}  // namespace orlune
