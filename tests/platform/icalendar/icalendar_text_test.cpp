#include "platform/icalendar/icalendar_text.h"

#include <gtest/gtest.h>

#include "platform/icalendar/icalendar_file_reader.h"

namespace orlune {
namespace {

TEST(IcalendarTextTest, UnfoldingJoinsFoldedLinesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"SUMMARY:a\r\n b\r\n\tc\r\nX:d\r\n", "SUMMARY:abc\r\nX:d\r\n"},
      {"SUMMARY:a\n b\nX:c\n", "SUMMARY:ab\nX:c\n"},                // bare line feeds
      {"SUMMARY:a\r\n  b\r\n", "SUMMARY:a b\r\n"},                  // only the first space goes
      {"SUMMARY:Caf\xC3\r\n \xA9\r\n", "SUMMARY:Caf\xC3\xA9\r\n"},  // a fold inside a character
      {"A:1\r\n\r\n B:2\r\n", "A:1\r\nB:2\r\n"},
      {"no fold at the end\r\n", "no fold at the end\r\n"},
      {"", ""},
  };
  for (auto [text, unfolded] : cases) {
    unfoldIcalendarLines(text);
    EXPECT_EQ(text, unfolded);
  }
}

TEST(IcalendarTextTest, TheLayoutFindsTopLevelEventsAndZonesByTheirBeginAndEndLines) {
  const std::string text =
      "BEGIN:VCALENDAR\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:A\r\nBEGIN:STANDARD\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
      "begin:vevent\r\nUID:one\r\nBEGIN:VALARM\r\nUID:alarm\r\nRECURRENCE-ID:x\r\nEND:VALARM\r\nend:"
      "vevent\r\n"
      "BEGIN:VTODO\r\nEND:VTODO\r\n"
      "BEGIN:VEVENT\r\nUID;X-P=1:two\r\nRECURRENCE-ID;TZID=A:20240101T000000\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n"
      "BEGIN:VEVENT\r\nUID:cut off\r\nSUMMARY:no end";
  const auto layout = icalendarLayout(text);
  ASSERT_EQ(layout.timeZones.size(), 1u);
  EXPECT_EQ(text.substr(layout.timeZones[0].offset, 15), "BEGIN:VTIMEZONE");
  ASSERT_EQ(layout.events.size(), 3u);
  const auto body = [&](const IcalendarBlock& block) { return text.substr(block.offset, block.size); };
  EXPECT_EQ(body(layout.events[0]).substr(0, 12), "begin:vevent");
  EXPECT_EQ(body(layout.events[0]).substr(body(layout.events[0]).size() - 12), "end:vevent\r\n");
  EXPECT_EQ(layout.events[0].uid, "one");  // not the alarm's
  EXPECT_FALSE(layout.events[0].overridesOccurrence);
  EXPECT_EQ(layout.events[1].uid, "two");
  EXPECT_TRUE(layout.events[1].overridesOccurrence);
  EXPECT_EQ(layout.events[2].uid, "cut off");  // runs to the end of the text
  EXPECT_EQ(layout.events[2].offset + layout.events[2].size, text.size());

  EXPECT_TRUE(icalendarLayout("not a calendar\r\nEND:VEVENT\r\n").events.empty());
  // A bare VEVENT is a calendar of one event.
  EXPECT_EQ(icalendarLayout("BEGIN:VEVENT\nUID:x\nEND:VEVENT\n").events.size(), 1u);
}

TEST(IcalendarTextTest, TextIsCutBeforeAWholeCharacter) {
  const std::string text = "ab\xC3\xA9\xE2\x80\x94";  // "abé—"
  EXPECT_EQ(icalendarTextPrefix(text, 100), text);
  EXPECT_EQ(icalendarTextPrefix(text, 3), "ab");
  EXPECT_EQ(icalendarTextPrefix(text, 4), "ab\xC3\xA9");
  EXPECT_EQ(icalendarTextPrefix(text, 6), "ab\xC3\xA9");
  EXPECT_EQ(icalendarTextPrefix(text, 0), "");
}

}  // namespace
}  // namespace orlune
