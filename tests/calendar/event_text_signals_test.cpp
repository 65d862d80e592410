#include "calendar/event_text_signals.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(EventTextSignalsTest, VideoMeetingURLs) {
  struct Case {
    const char* url;
    bool meeting;
  };
  const Case cases[] = {
      {"https://zoom.us/j/123", true},
      {"https://ZOOM.US/J/123", true},
      {"https://zoom.us/", false},
      {"https://zoom.us", false},
      {"https://zoom.us/webinar/x", false},
      {"https://acme.zoom.us/j/99", true},
      {"https://notzoom.us/j/99", false},
      {"https://meet.google.com/abc-defg-hij", true},
      {"https://meet.google.com/", false},
      {"https://teams.microsoft.com/l/meetup-join/19%3ameeting", true},
      {"https://teams.microsoft.com/l/channel/x", false},
      {"https://acme.webex.com/wbxmjs/joinservice/sites/x", true},
      {"https://facetime.apple.com/join#v=1", true},
      {"https://meet.jit.si/Room", true},
      {"mailto:someone@zoom.us", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isVideoMeetingURL(c.url), c.meeting) << c.url;
}

TEST(EventTextSignalsTest, VideoLinksInUrlLocationAndNotes) {
  EXPECT_TRUE(hasVideoLink(std::string("https://zoom.us/j/1"), std::nullopt, std::nullopt));
  EXPECT_TRUE(hasVideoLink(std::nullopt, std::string("Join: zoom.us/j/55 please"), std::nullopt));
  EXPECT_TRUE(
      hasVideoLink(std::nullopt, std::nullopt, std::string("Agenda\nhttps://meet.google.com/xyz-abcd")));
  EXPECT_FALSE(
      hasVideoLink(std::string("https://example.com/x"), std::string("Room 4"), std::string("none")));
  EXPECT_FALSE(hasVideoLink(std::nullopt, std::nullopt, std::nullopt));
}

TEST(EventTextSignalsTest, PhysicalLocationWithoutMeetingLinks) {
  EXPECT_TRUE(hasPhysicalLocation(std::string("Room 4 / https://teams.microsoft.com/meet/123")));
  EXPECT_EQ(locationWithoutVideoLinks("Room 4 / https://teams.microsoft.com/meet/123"), "Room 4 / ");
  EXPECT_FALSE(hasPhysicalLocation(std::string("https://zoom.us/j/123")));
  EXPECT_FALSE(hasPhysicalLocation(std::string(" https://zoom.us/j/1 ; https://meet.google.com/a-b-c. ")));
  EXPECT_TRUE(hasPhysicalLocation(std::string("https://example.com/room")));  // not a meeting link
  EXPECT_FALSE(hasPhysicalLocation(std::nullopt));
  EXPECT_FALSE(hasPhysicalLocation(std::string(" \n ")));
}

TEST(EventTextSignalsTest, OtherAttendeeIdentities) {
  const std::vector<CalendarAttendeeIdentityData> attendees = {
      {"  Ada  ", false}, {"Me", true}, {" \n", false}, {"mailto:bob@example.com", false}, {"Ada", false}};
  EXPECT_EQ(otherAttendeeIdentities(attendees),
            (std::vector<std::string>{"Ada", "mailto:bob@example.com", "Ada"}));
}

TEST(EventTextSignalsTest, TitleAnchors) {
  EXPECT_EQ(eventTitleAnchors("Q3 planning: Launch-Review"),
            (std::vector<std::string>{"planning", "launch-review", "q3-planning-launch-review"}));
  EXPECT_TRUE(eventTitleAnchors("!!! -- ??").empty());
  EXPECT_EQ(eventTitleAnchors("Standup"), (std::vector<std::string>{"standup"}));
  EXPECT_EQ(eventTitleAnchors("Café sync"), (std::vector<std::string>{"café", "sync", "café-sync"}));
  EXPECT_TRUE(eventTitleAnchors("").empty());
}

}  // namespace
}  // namespace orlune
