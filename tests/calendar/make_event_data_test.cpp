#include <gtest/gtest.h>

#include <future>

#include "calendar/calendar_store_event_source.h"
#include "calendar/fake_calendar_store.h"
#include "calendar/sha256_hex.h"

namespace orlune {
namespace {

std::shared_ptr<const StoreCalendar> workCalendar() {
  auto calendar = std::make_shared<StoreCalendar>();
  calendar->identifier = "cal-1";
  calendar->title = "Work";
  calendar->sourceIdentifier = "src-1";
  calendar->sourceType = StoreSourceType::calDAV;
  calendar->color = CalendarColor{1, 0, 0};
  return calendar;
}

StoreEvent meeting() {
  StoreEvent event;
  event.eventIdentifier = "uid-1";
  event.calendarItemIdentifier = "item-1";
  event.calendar = workCalendar();
  event.title = "Design review";
  event.startMs = 1'700'000'000'000;
  event.endMs = 1'700'003'600'000;
  event.availability = StoreAvailability::busy;
  event.attendees = {{"Ada", "mailto:ada@example.com", false, StoreParticipantStatus::accepted},
                     {std::nullopt, "mailto:me@example.com", true, StoreParticipantStatus::tentative},
                     {std::nullopt, "mailto:bob@example.com", false, StoreParticipantStatus::declined}};
  event.organizer =
      StoreParticipant{"Ada", "mailto:ada@example.com", false, StoreParticipantStatus::accepted};
  event.location = "Room 4 https://zoom.us/j/1";
  return event;
}

const CalendarCapabilityKey kCalDavKey{12, 1, CalendarSourceClass::calDAV};

TEST(MakeEventDataTest, ConvertsAMeeting) {
  const auto data = makeEventData(meeting(), CalendarCapabilityMatrix::builtIn(), kCalDavKey);
  EXPECT_EQ(data.eventKey, "uid-1@1700000000000");
  EXPECT_EQ(data.calendarID, "cal-1");
  EXPECT_EQ(data.sourceID, "src-1");
  EXPECT_EQ(data.title, "Design review");
  EXPECT_EQ(data.attendeeCount, 3);
  EXPECT_EQ(data.otherAttendeeCount, 2);
  EXPECT_EQ(data.attendeeIdentities, (std::vector<std::string>{"Ada", "mailto:bob@example.com"}));
  EXPECT_EQ(data.availability, "busy");
  EXPECT_EQ(data.responseStatus, "tentative");
  EXPECT_EQ(data.organizerStatus, CalendarOrganizerStatus::other);
  EXPECT_FALSE(data.selfOrganized);
  EXPECT_TRUE(data.hasVideoLink);
  EXPECT_TRUE(data.hasPhysicalLocation);
  EXPECT_EQ(data.calendarColorHex, "#FF0000");
  EXPECT_EQ(data.calendarTitle, "Work");
  EXPECT_EQ(data.recurrenceID, std::nullopt);
  // The built-in matrix qualifies nothing: no trusted identity.
  EXPECT_EQ(data.trustedIdentity, std::nullopt);
  EXPECT_EQ(data.trustedIdentityVersion, std::nullopt);
  EXPECT_EQ(data.occurrenceAnchor, std::nullopt);
}

TEST(MakeEventDataTest, OccurrencesShareTheSeriesDigestAndDifferInKey) {
  auto first = meeting();
  first.hasRecurrenceRules = true;
  first.externalIdentifier = "ext-1";
  first.occurrenceDateMs = first.startMs;
  auto second = first;
  second.startMs += 7 * 86'400'000;
  second.occurrenceDateMs = second.startMs;
  const auto a = makeEventData(first, CalendarCapabilityMatrix::builtIn(), kCalDavKey);
  const auto b = makeEventData(second, CalendarCapabilityMatrix::builtIn(), kCalDavKey);
  EXPECT_NE(a.eventKey, b.eventKey);
  EXPECT_EQ(a.recurrenceID, b.recurrenceID);
  EXPECT_EQ(a.recurrenceID, sha256Hex("series-v1|ext-1|cal-1|src-1"));
}

TEST(MakeEventDataTest, TrustedIdentitiesOnlyForQualifiedCalendars) {
  CalendarCapabilityMatrix matrix{3, {{12, 1, CalendarSourceClass::calDAV, CalendarMarkerField::url}}};
  auto event = meeting();
  auto oneOff = makeEventData(event, matrix, kCalDavKey);
  EXPECT_EQ(oneOff.trustedIdentityVersion, 1);
  EXPECT_EQ(oneOff.trustedIdentity, sha256Hex("one-off-v1|uid-1|cal-1|src-1"));
  event.hasRecurrenceRules = true;
  event.occurrenceDateMs = 42;
  auto recurring = makeEventData(event, matrix, kCalDavKey);
  EXPECT_EQ(recurring.occurrenceAnchor, sha256Hex("occurrence-v1|42"));
  EXPECT_EQ(recurring.trustedIdentity,
            sha256Hex("recurring-v1|uid-1|" + *recurring.occurrenceAnchor + "|cal-1|src-1"));
  EXPECT_EQ(makeEventData(event, matrix, {12, 1, CalendarSourceClass::local}).trustedIdentity, std::nullopt);
  matrix.version = 2;
  EXPECT_EQ(makeEventData(event, matrix, kCalDavKey).trustedIdentity, std::nullopt);
}

TEST(MakeEventDataTest, AbsentValues) {
  StoreEvent event;
  event.calendarItemIdentifier = "item-9";
  event.startMs = 5;
  event.endMs = 6;
  event.availability = StoreAvailability::notSupported;
  const auto data = makeEventData(event, CalendarCapabilityMatrix::builtIn(), {});
  EXPECT_EQ(data.eventKey, "item-9@5");
  EXPECT_EQ(data.calendarID, "");
  EXPECT_EQ(data.sourceID, "");
  EXPECT_EQ(data.title, "");
  EXPECT_EQ(data.availability, "unknown");
  EXPECT_EQ(data.responseStatus, std::nullopt);  // the user is no attendee
  EXPECT_EQ(data.organizerStatus, CalendarOrganizerStatus::unknown);
  EXPECT_FALSE(data.selfOrganized);
  EXPECT_EQ(data.calendarColorHex, std::nullopt);
  EXPECT_EQ(data.calendarTitle, std::nullopt);
}

TEST(MakeEventDataTest, ResponsesAndOrganiser) {
  struct Case {
    StoreParticipantStatus status;
    const char* text;
  };
  const Case cases[] = {
      {StoreParticipantStatus::pending, "pending"},   {StoreParticipantStatus::accepted, "accepted"},
      {StoreParticipantStatus::declined, "declined"}, {StoreParticipantStatus::tentative, "tentative"},
      {StoreParticipantStatus::delegated, "unknown"}, {StoreParticipantStatus::inProcess, "unknown"}};
  for (const auto& c : cases) {
    auto event = meeting();
    event.attendees[1].status = c.status;
    event.organizer->isCurrentUser = true;
    const auto data = makeEventData(event, CalendarCapabilityMatrix::builtIn(), kCalDavKey);
    EXPECT_EQ(data.responseStatus, c.text);
    EXPECT_TRUE(data.selfOrganized);
    EXPECT_EQ(data.organizerStatus, CalendarOrganizerStatus::selfOrganized);
  }
}

TEST(CalendarStoreEventSourceTest, AccessAndFetch) {
  auto store = std::make_shared<FakeCalendarStore::State>();
  auto mutex = std::make_shared<std::mutex>();
  store->authorization = CalendarAuthorization::notDetermined;
  auto cancelled = meeting();
  cancelled.cancelled = true;
  cancelled.eventIdentifier = "uid-x";
  store->events = {meeting(), cancelled};
  store->defaultCalendar = workCalendar();
  int made = 0;
  CalendarStoreEventSource source({[&] {
                                     ++made;
                                     return std::make_unique<FakeCalendarStore>(mutex, store);
                                   },
                                   &CalendarCapabilityMatrix::builtIn(), 12});
  auto ensure = [&] {
    std::promise<bool> p;
    source.ensureAccess([&](bool held) { p.set_value(held); });
    return p.get_future().get();
  };
  auto fetch = [&] {
    std::promise<CalendarFetchOutcome> p;
    source.fetchEvents(0, 2'000'000'000'000, [&](CalendarFetchOutcome o) { p.set_value(std::move(o)); });
    return p.get_future().get();
  };
  EXPECT_FALSE(ensure());  // not determined: no prompt
  EXPECT_EQ(store->requests, 0);
  EXPECT_EQ(fetch().kind, CalendarFetchOutcome::Kind::revoked);
  store->authorization = CalendarAuthorization::denied;
  store->grantsRequest = true;
  EXPECT_TRUE(ensure());  // a new store asked again
  EXPECT_EQ(made, 2);
  const auto outcome = fetch();
  ASSERT_EQ(outcome.kind, CalendarFetchOutcome::Kind::events);
  ASSERT_EQ(outcome.events.size(), 1u);  // the cancelled one is dropped
  EXPECT_EQ(outcome.events[0].eventKey, "uid-1@1700000000000");
  EXPECT_EQ(outcome.defaultCalendarKey, kCalDavKey);
}

}  // namespace
}  // namespace orlune
