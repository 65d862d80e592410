#include "ui/history/chronology/history_card_texts.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(HistoryCardTextsTest, InitialsStandInForMissingPictures) {
  struct Case {
    const char* name;
    const char* initial;
  };
  for (const Case& c : {Case{"slack", "S"}, Case{"  \n zed", "Z"}, Case{"   ", "?"}, Case{"", "?"},
                        Case{"\xC3\xA9toile", "\xC3\x89"}, Case{"<b>x</b>", "<"}})
    EXPECT_EQ(historyContributionInitial(c.name), c.initial) << c.name;
}

TEST(HistoryCardTextsTest, CardsAndMeetingsAreReadWithTheirData) {
  EXPECT_EQ(historyCardAccessibilityLabel("Launch %@"), "Launch %@ stream details");
  EXPECT_EQ(historyMeetingAccessibilityLabel("Standup", "9:00 AM", "9:15 AM", "15m"),
            "Meeting, Standup, 9:00 AM to 9:15 AM, 15m");
  EXPECT_EQ(historyMeetingKicker(), "Meeting");
  EXPECT_EQ(historyMeetingDuringCaption(), "During the meeting");
}

}  // namespace
}  // namespace orlune
