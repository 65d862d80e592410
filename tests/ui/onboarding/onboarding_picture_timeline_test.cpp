#include "ui/onboarding/onboarding_picture_timeline.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(OnboardingPictureTimeline, DelaysFallBackToATenthOfASecond) {
  EXPECT_DOUBLE_EQ(onboardingFrameDelay(50), 0.05);
  EXPECT_DOUBLE_EQ(onboardingFrameDelay(1000), 1.0);
  EXPECT_DOUBLE_EQ(onboardingFrameDelay(0), 0.1);
  EXPECT_DOUBLE_EQ(onboardingFrameDelay(-20), 0.1);
  EXPECT_DOUBLE_EQ(onboardingFrameDelay(std::nullopt), 0.1);
}

TEST(OnboardingPictureTimeline, FramesByElapsedTimeRestingOnTheLast) {
  const OnboardingPictureTimeline timeline{{0.05, 0.05, 1.0}};
  struct Row {
    double elapsed;
    OnboardingPlaybackTick tick;
  };
  const Row
      rows[] =
          {
              {0.0, {0, false}}, {0.049, {0, false}}, {0.05, {1, false}}, {0.099, {1, false}},
              {0.1, {2, false}}, {1.0, {2, false}},   {1.1, {2, true}},   {5.0, {2, true}},
              {0.6, {2, false}},  // a late wake-up skips straight to the frame due
          };
  for (const Row& row : rows)
    EXPECT_EQ(onboardingPlaybackTick(timeline, row.elapsed), row.tick) << row.elapsed;
}

TEST(OnboardingPictureTimeline, ShownFrameBeforeAndWithoutPlaying) {
  EXPECT_EQ(onboardingDisplayedFrame(std::nullopt, 5, true, false), 0u);
  EXPECT_EQ(onboardingDisplayedFrame(std::nullopt, 5, false, false), 4u);
  EXPECT_EQ(onboardingDisplayedFrame(std::nullopt, 5, true, true), 4u);
  EXPECT_EQ(onboardingDisplayedFrame(std::size_t{2}, 5, true, false), 2u);
  EXPECT_EQ(onboardingDisplayedFrame(std::size_t{9}, 5, true, false), 4u);
  EXPECT_EQ(onboardingDisplayedFrame(std::nullopt, 1, true, false), 0u);
  EXPECT_FALSE(onboardingPicturePlays(1, true, false));
  EXPECT_FALSE(onboardingPicturePlays(5, false, false));
  EXPECT_FALSE(onboardingPicturePlays(5, true, true));
  EXPECT_TRUE(onboardingPicturePlays(2, true, false));
}

}  // namespace
}  // namespace orlune
