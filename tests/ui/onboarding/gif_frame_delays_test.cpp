#include "ui/onboarding/gif_frame_delays.h"

#include <gtest/gtest.h>

#include <string>

namespace orlune {
namespace {

// A GIF of 1×1 frames with a global colour table of two colours; each
// frame's delay in hundredths of a second, or none for a frame without a
// graphic control block.
std::string gif(const std::vector<std::optional<int>>& delays, bool trailer = true) {
  std::string out = "GIF89a";
  out += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);  // 1×1, global table of 2
  out += std::string("\x00\x00\x00\xff\xff\xff", 6);
  out += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // an extension to skip
  for (const auto& delay : delays) {
    if (delay) {
      out += std::string("\x21\xf9\x04\x00", 4);
      out += static_cast<char>(*delay & 0xff);
      out += static_cast<char>((*delay >> 8) & 0xff);
      out += std::string("\x00\x00", 2);
    }
    out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    out += std::string("\x02\x02\x44\x01\x00", 5);
  }
  if (trailer) out += '\x3b';
  return out;
}

TEST(GifFrameDelays, ReadsEachFramesDelayInMilliseconds) {
  const auto delays = gifFrameDelays(gif({5, 5, 100}));
  ASSERT_TRUE(delays);
  EXPECT_EQ(*delays, (std::vector<std::optional<int>>{50, 50, 1000}));
  EXPECT_EQ(*gifFrameDelays(gif({0, std::nullopt, 300})),
            (std::vector<std::optional<int>>{0, std::nullopt, 3000}));
}

TEST(GifFrameDelays, RefusesWhatIsNotAGifAndKeepsFramesBeforeACut) {
  EXPECT_FALSE(gifFrameDelays(""));
  EXPECT_FALSE(gifFrameDelays("GIF89"));
  EXPECT_FALSE(gifFrameDelays("\x89PNG\r\n\x1a\n0000000000000"));
  EXPECT_TRUE(gifFrameDelays(gif({}))->empty());  // a GIF, but no frame to show
  const std::string whole = gif({5, 7}, false);
  const auto cut = gifFrameDelays(whole.substr(0, whole.size() - 3));
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, (std::vector<std::optional<int>>{50}));
  // Every prefix is read without reading past its end.
  for (std::size_t n = 0; n <= whole.size(); ++n) (void)gifFrameDelays(whole.substr(0, n));
}

}  // namespace
}  // namespace orlune
