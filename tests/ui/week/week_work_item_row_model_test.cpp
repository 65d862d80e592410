#include "ui/week/week_work_item_row_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orlune {
namespace {

constexpr std::int64_t kRowNow = 1709650800000;  // Tuesday 2024-03-05T15:00Z

TEST(WeekWorkItemRow, PaletteHashWrapsInThirtyTwoBitsAndPicksTheBarColour) {
  // Expected values computed here the long way: 64-bit sums reduced mod 2^32.
  auto reference = [](std::u16string units) {
    std::uint64_t h = 0;
    for (const char16_t u : units) h = (31 * h + u) & 0xFFFF'FFFFu;
    const auto asSigned = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(h)));
    return static_cast<std::uint32_t>(asSigned < 0 ? -asSigned : asSigned);
  };
  EXPECT_EQ(paletteHash(""), 0u);
  EXPECT_EQ(paletteHash("a"), 97u);
  EXPECT_EQ(paletteHash("com.apple.Safari"), reference(u"com.apple.Safari"));
  EXPECT_EQ(paletteHash("😀"), reference(u"😀"));
  EXPECT_EQ(paletteHash("org.example.a-very-long-application-identifier"),
            reference(u"org.example.a-very-long-application-identifier"));

  const ThemeColor palette[] = {ThemeColor::blue,   ThemeColor::green,   ThemeColor::orange,
                                ThemeColor::purple, ThemeColor::magenta, ThemeColor::red,
                                ThemeColor::yellow};
  for (const char* bundle : {"", "a", "org.editor", "com.apple.Safari", "com.tinyspeck.slackmacgap"}) {
    const ColorRef colour = weekBarColor(bundle);
    EXPECT_EQ(colour.color, palette[paletteHash(bundle) % 7]) << bundle;
    EXPECT_DOUBLE_EQ(colour.opacity, 0.6);
    EXPECT_EQ(weekBarColor(bundle), colour) << "stable for " << bundle;
  }
  EXPECT_EQ(weekBarColor("").color, ThemeColor::blue);
  EXPECT_EQ(weekBarColor("a").color, ThemeColor::yellow);  // 97 = 13·7 + 6
}

TEST(WeekWorkItemRow, TheMostNegativeHashBecomesTwoToTheThirtyFirst) {
  // Seven-letter texts overflow 32 bits; about half hash negative.
  std::size_t negatives = 0;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      for (char c = 'a'; c <= 'z'; ++c) {
        const char text[] = {a, b, c, 'x', 'y', a, b, 0};
        std::uint32_t h = 0;
        for (const char ch : std::string_view(text)) h = 31u * h + static_cast<unsigned char>(ch);
        const std::uint32_t expected = (h & 0x8000'0000u) ? 0u - h : h;
        if (h & 0x8000'0000u) ++negatives;
        ASSERT_EQ(paletteHash(text), expected) << text;
        ASSERT_LE(paletteHash(text), 0x8000'0000u);
      }
  EXPECT_GT(negatives, 0u);
}

TEST(WeekWorkItemRow, FillKeepsASliverAndNeverOverflows) {
  struct Case {
    double percent;
    double fraction;
  };
  const Case cases[] = {{0.4, 0.02},
                        {0, 0.02},
                        {-5, 0.02},
                        {std::nan(""), 0.02},
                        {2, 0.02},
                        {55.5, 0.555},
                        {100, 1},
                        {130, 1},
                        {std::numeric_limits<double>::infinity(), 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(weekBarFillFraction(c.percent), c.fraction) << c.percent;
}

TEST(WeekWorkItemRow, SessionsLineAndDaysBadge) {
  const Localizer english;
  struct Case {
    std::int64_t sessions;
    std::int64_t lastEnd;
    const char* line;
  };
  const Case cases[] = {
      {0, kRowNow - 3'600'000, "0 sessions · last Today 2:00 PM"},
      {1, kRowNow - 3'600'000, "1 session · last Today 2:00 PM"},
      {4, kRowNow - 86'400'000, "4 sessions · last Yesterday 3:00 PM"},
      {2, kRowNow - 5 * 86'400'000LL, "2 sessions · last Thu, Feb 29 3:00 PM"},
  };
  for (const Case& c : cases) {
    ThingSummary thing;
    thing.sessions = c.sessions;
    thing.lastEnd = c.lastEnd;
    EXPECT_EQ(weekThingSessionsLine(thing, "2024-03-05", Calendar::utc(), english), c.line);
  }
  EXPECT_EQ(weekThingDaysBadge(1, english), std::nullopt);
  EXPECT_EQ(weekThingDaysBadge(0, english), std::nullopt);
  EXPECT_EQ(weekThingDaysBadge(2, english), "2 days");
}

}  // namespace
}  // namespace orlune
