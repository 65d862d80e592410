#include "ui/history/chronology/history_card_texts.h"

#include <gtest/gtest.h>

#include "ui/history/chronology/history_activity_thread_rows.h"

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

namespace orlune {
namespace {

// A card is read after its name with everything it shows: its span, the
// stream's context, the story with its count, the bands with their shares
// and the focused time with where it went; a tail with its span alone.
TEST(HistoryCardTextsTest, ACardsSpokenDetailsFollowWhatItShows) {
  HistoryCardRow row;
  row.title = "Payments API";
  row.streamSummary = "Work on the payments service.";
  row.subtitle = {SummarySegment::plain("Edited the refund handler")};
  row.activities = {{"Coding", 45 * 60'000, 75}, {"Reading", 15 * 60'000, 25}};
  row.summary.durationMs = 60 * 60'000;
  row.summary.observationCount = 3;
  HistoryContribution editor;
  editor.kind = HistoryContribution::Kind::app;
  editor.name = "Code";
  editor.durationMs = 45 * 60'000;
  row.summary.appContributions = {editor};
  const std::string spoken = historyCardSpokenDetails(row, "9:05 AM", "10:05 AM");
  EXPECT_EQ(spoken.rfind("9:05 AM to 10:05 AM. Work on the payments service. Edited the refund handler", 0),
            0u)
      << spoken;
  for (const char* part : {"3 recorded tasks", "Coding 75%, Reading 25%", "Focused Time:", "Code"})
    EXPECT_NE(spoken.find(part), std::string::npos) << part << " in " << spoken;
  // No sentence ends in two stops, and nothing is said twice.
  EXPECT_EQ(spoken.find(".."), std::string::npos) << spoken;

  row.role = HistoryCardRole::tail;
  EXPECT_EQ(historyCardSpokenDetails(row, "11:00 AM", "11:30 AM"), "11:00 AM to 11:30 AM");
}

}  // namespace
}  // namespace orlune
