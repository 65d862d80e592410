#include "platform/icalendar/icalendar_wire.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "platform/icalendar/libical_messages.h"

namespace orlune {
namespace {

IcalendarEvent wireSampleEvent() {
  IcalendarEvent event;
  event.uid = "weekly@example.com";
  event.recurrenceId = "20240617T080000Z";
  event.title = "Team sync \xE2\x80\x94 review";
  event.notes = std::string("with\0nul", 8);
  event.attendees = {{"Ada", "mailto:ada@example.com", IcalendarParticipation::accepted},
                     {std::nullopt, "mailto:bob@example.com", IcalendarParticipation::inProcess}};
  event.organizer =
      IcalendarParticipant{std::nullopt, "mailto:me@example.com", IcalendarParticipation::pending};
  event.availability = IcalendarAvailability::unavailable;
  event.cancelled = true;
  event.hasRecurrenceRules = true;
  event.occurrences = {{-86'400'000, 0, -86'400'000}, {1'717'200'000'000, 1'717'203'600'000, std::nullopt}};
  return event;
}

TEST(IcalendarWireTest, FramesCarryRequestsAndEventsWhole) {
  IcalendarReadRequest request;
  request.mode = IcalendarReadRequest::Mode::ownTimes;
  request.windowStart = -5;
  request.windowEnd = INT64_MAX;
  request.onlyUid = "uid";
  request.limits.maxSeriesTextBytes = 7;
  request.files = {{"/a/b.ics", {}}, {"/c/d \xC3\xA9.ics", {0, 4'000'000'000u}}};
  const auto event = wireSampleEvent();

  // Frames arrive in pieces of any size, several at once.
  const std::string stream =
      encodeIcalendarFrame(IcalendarFrameType::request, encodeIcalendarRequest(request)) +
      encodeIcalendarFrame(IcalendarFrameType::event, encodeIcalendarEvent(event)) +
      encodeIcalendarFrame(IcalendarFrameType::done, {});
  for (std::size_t piece : {1u, 7u, 4096u}) {
    IcalendarFrameSplitter splitter;
    std::vector<IcalendarFrame> frames;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      splitter.append(std::string_view(stream).substr(at, piece));
      while (auto frame = splitter.next()) frames.push_back(std::move(*frame));
    }
    ASSERT_EQ(frames.size(), 3u) << piece;
    EXPECT_EQ(frames[0].type, IcalendarFrameType::request);
    EXPECT_EQ(decodeIcalendarRequest(frames[0].payload), request);
    EXPECT_EQ(decodeIcalendarEvent(frames[1].payload), event);
    EXPECT_EQ(frames[2].type, IcalendarFrameType::done);
    EXPECT_TRUE(splitter.empty());
  }
  EXPECT_EQ(decodeIcalendarEventBegin(encodeIcalendarEventBegin({12, "x"})), (IcalendarEventBegin{12, "x"}));
  EXPECT_EQ(decodeIcalendarNotice(encodeIcalendarNotice({IcalendarNotice::zoneRuleRefused, 3})),
            (IcalendarNoticeCount{IcalendarNotice::zoneRuleRefused, 3}));
  EXPECT_EQ(decodeIcalendarCount(encodeIcalendarCount(UINT64_MAX)), UINT64_MAX);
  EXPECT_EQ(decodeIcalendarFileStatus(encodeIcalendarFileStatus(IcalendarFileStatus::notCalendar)),
            IcalendarFileStatus::notCalendar);
}

TEST(IcalendarWireTest, BrokenPayloadsAndFramesAreRefused) {
  const std::string payload = encodeIcalendarEvent(wireSampleEvent());
  // Every truncation, and anything left over, is refused rather than half read.
  for (std::size_t size = 0; size < payload.size(); ++size) {
    EXPECT_EQ(decodeIcalendarEvent(payload.substr(0, size)), std::nullopt) << size;
  }
  EXPECT_EQ(decodeIcalendarEvent(payload + "x"), std::nullopt);
  // A count larger than the bytes left never becomes an allocation.
  EXPECT_EQ(decodeIcalendarEvent(std::string("\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\x0f", 11)),
            std::nullopt);
  EXPECT_EQ(decodeIcalendarRequest(encodeIcalendarEvent(wireSampleEvent())), std::nullopt);  // no magic
  EXPECT_EQ(decodeIcalendarFileStatus("\x09"), std::nullopt);

  IcalendarFrameSplitter huge;
  huge.append(std::string("\xff\xff\xff\x7f\x01", 5));
  EXPECT_EQ(huge.next(), std::nullopt);
  EXPECT_TRUE(huge.broken());
  IcalendarFrameSplitter empty;
  empty.append(std::string("\0\0\0\0", 4));
  EXPECT_EQ(empty.next(), std::nullopt);
  EXPECT_TRUE(empty.broken());
}

TEST(IcalendarWireTest, OnlyLibicalsOwnErrorTextsPassToTheLog) {
  const std::string malformed = icalerror_strerror(ICAL_MALFORMEDDATA_ERROR);
  EXPECT_EQ(libicalErrorText("icalerror.c:89: " + malformed), malformed);
  EXPECT_EQ(libicalErrorText("icalerror_set_errno(), icalerror.c:89: " + malformed + "\r"), malformed);
  EXPECT_EQ(libicalErrorText(malformed), malformed);
  EXPECT_EQ(libicalErrorText("icalparser.c:12: Secret planning with Ada"), std::nullopt);
  EXPECT_EQ(libicalErrorText("Secret planning with Ada" + malformed), std::nullopt);
  EXPECT_EQ(libicalErrorText(""), std::nullopt);
}

}  // namespace
}  // namespace orlune
