#include <gtest/gtest.h>

#include "calendar/calendar_color.h"
#include "calendar/calendar_name_directory.h"

namespace orlune {
namespace {

TEST(CalendarColorTest, HexOfColours) {
  EXPECT_EQ(calendarColorHex(CalendarColor{1, 0, 0}), "#FF0000");
  EXPECT_EQ(calendarColorHex(CalendarColor{0.5, 0.5, 0.5}), "#808080");   // 127.5 rounds up
  EXPECT_EQ(calendarColorHex(CalendarColor{-0.2, 1.7, 0.0}), "#00FF00");  // clamped
  EXPECT_EQ(calendarColorHex(std::nullopt), std::nullopt);
}

TEST(CalendarColorTest, ParsesTheColourTextsOfCalendarFiles) {
  struct Case {
    const char* text;
    std::optional<std::string> hex;
  };
  const Case cases[] = {
      {"#1a2B3c", "#1A2B3C"},    {"#1A2B3CFF", "#1A2B3C"},
      {"1a2b3c", "#1A2B3C"},     {"#fa0", "#FFAA00"},
      {" #00ff00\n", "#00FF00"}, {"RebeccaPurple", "#663399"},
      {"grey", "#808080"},       {"", std::nullopt},
      {"#12345", std::nullopt},  {"not-a-colour", std::nullopt},
      {"#GGGGGG", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(calendarColorHex(parseCalendarColor(c.text)), c.hex) << c.text;
}

CalendarEventData titled(std::string calendarID, std::optional<std::string> title) {
  CalendarEventData event;
  event.calendarID = std::move(calendarID);
  event.calendarTitle = std::move(title);
  return event;
}

TEST(CalendarNameDirectoryTest, MergesTheFirstTitleOfEachFetch) {
  CalendarNameDirectory directory;
  directory.update(
      {titled("a", "Work"), titled("a", "Ignored"), titled("b", "Home"), titled("c", std::nullopt)});
  EXPECT_EQ(directory.names(), (std::map<std::string, std::string>{{"a", "Work"}, {"b", "Home"}}));
  directory.update({titled("a", "Office")});  // b not in this fetch: kept
  EXPECT_EQ(directory.names(), (std::map<std::string, std::string>{{"a", "Office"}, {"b", "Home"}}));
}

}  // namespace
}  // namespace orlune
