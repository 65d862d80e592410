#include "ui/history/chronology/history_thread_wave.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/history/chronology/history_clock_text.h"

namespace orlune {
namespace {

TEST(HistoryThreadWaveTest, DegenerateRectanglesAndLivePointsGiveNoPath) {
  const struct {
    RectF rect;
    std::optional<PointF> live;
  } empty[] = {
      {{0, 0, 0, 100}, std::nullopt},    {{0, 0, 100, 0}, std::nullopt},     {{0, 0, -5, 100}, std::nullopt},
      {{0, 0, 100, 100}, PointF{90, 0}}, {{0, 0, 100, 100}, PointF{90, -4}}, {{0, 0, NAN, 100}, std::nullopt},
  };
  for (const auto& c : empty) EXPECT_TRUE(historyThreadWavePoints(c.rect, c.live).empty());
}

TEST(HistoryThreadWaveTest, TheWaveRunsDownItsAxisToTheBottomOrTheLiveDot) {
  const auto full = historyThreadWavePoints({10, 50, 200, 24}, std::nullopt);
  ASSERT_EQ(full.size(), 13u);  // y = 0, 2 … 22, then 24
  EXPECT_EQ(full.front(), (PointF{94, 0}));
  EXPECT_NEAR(full[3].x, 94 + 3 * std::sin(2 * M_PI * 6 / 24), 1e-9);
  EXPECT_NEAR(full.back().x, 94, 1e-9);  // sin 2π
  EXPECT_EQ(full.back().y, 24);

  const auto narrow = historyThreadWavePoints({5, 0, 40, 1.5}, std::nullopt);
  ASSERT_EQ(narrow.size(), 2u);  // no samples between start and end
  EXPECT_EQ(narrow.front().x, 45);

  const auto live = historyThreadWavePoints({0, 0, 200, 100}, PointF{120, 40});
  EXPECT_EQ(live.back(), (PointF{120, 40}));
  const auto below = historyThreadWavePoints({0, 0, 200, 100}, PointF{120, 400});
  EXPECT_EQ(below.back(), (PointF{120, 100}));
}

TEST(HistoryThreadWaveTest, ClockTextsSplitIntoTimeAndMarker) {
  EXPECT_EQ(historyClockParts("9:05 AM"), (HistoryClockParts{"9:05", "AM"}));
  EXPECT_EQ(historyClockParts("21:05"), (HistoryClockParts{"21:05", ""}));
  EXPECT_EQ(historyClockParts(" 9:05  PM"), (HistoryClockParts{"9:05", "PM"}));
  EXPECT_EQ(historyClockParts("9:05 AM extra"), (HistoryClockParts{"9:05", "AM extra"}));
  EXPECT_EQ(historyClockParts(""), (HistoryClockParts{"", ""}));
}

}  // namespace
}  // namespace orlune
