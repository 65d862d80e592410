#include <gtest/gtest.h>

#include "calendar/calendar_hold_marker.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/fake_calendar_store.h"
#include "testing/calendar_hold_calls.h"

namespace orlune {
namespace {

using testing::locateHoldAndWait;
using testing::prepareHoldAndWait;
using testing::verifyHoldAndWait;
using testing::writeHoldAndWait;
using LocateKind = CalendarHoldLocateOutcome::Kind;
using VerifyKind = CalendarHoldVerifyOutcome::Kind;
using WriteKind = CalendarHoldWriteOutcome::Kind;

constexpr std::int64_t kHoldStart = 1'700'000'000'000;
constexpr std::int64_t kHoldEnd = kHoldStart + 3'600'000;
constexpr std::int64_t kHoldOs = 12;
const std::string kHoldNonce = "0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f";

std::shared_ptr<const StoreCalendar> holdCalendar(std::string identifier = "focus",
                                                  std::string source = "acct",
                                                  StoreSourceType type = StoreSourceType::calDAV,
                                                  bool writable = true) {
  auto calendar = std::make_shared<StoreCalendar>();
  calendar->identifier = std::move(identifier);
  calendar->title = "Focus";
  calendar->sourceIdentifier = std::move(source);
  calendar->sourceType = type;
  calendar->allowsContentModifications = writable;
  return calendar;
}

class CalendarHoldSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeCalendarStore::State> store = std::make_shared<FakeCalendarStore::State>();
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  CalendarCapabilityMatrix calDavMatrix{
      3, {{kHoldOs, 1, CalendarSourceClass::calDAV, CalendarMarkerField::url}}};

  void SetUp() override {
    store->defaultCalendar = holdCalendar();
    store->calendars = {store->defaultCalendar};
  }

  std::unique_ptr<CalendarStoreEventSource> source(const CalendarCapabilityMatrix* matrix = nullptr) {
    return std::make_unique<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
        [this] { return std::make_unique<FakeCalendarStore>(mutex, store); }, matrix ? matrix : &calDavMatrix,
        kHoldOs});
  }

  static CalendarHoldPreparationRequest request(std::int64_t start = kHoldStart,
                                                std::int64_t end = kHoldEnd) {
    return {"Focus: report", start, end, {kHoldNonce}};
  }
  static CalendarMarkerBinding binding() { return {kHoldNonce, "focus", "acct", kHoldStart, kHoldEnd}; }

  // A stored event carrying a marker.
  StoreEvent markedEvent(std::string identifier, std::int64_t start = kHoldStart, std::int64_t end = kHoldEnd,
                         std::string nonce = kHoldNonce) {
    StoreEvent event;
    event.eventIdentifier = std::move(identifier);
    event.calendarItemIdentifier = "item-" + *event.eventIdentifier;
    event.calendar = store->defaultCalendar;
    event.startMs = start;
    event.endMs = end;
    event.url = "orlune-hold://v1/" + nonce;
    return event;
  }
};

TEST_F(CalendarHoldSourceTest, PrepareBindsTheDefaultCalendarOnlyWhenItMayBeWritten) {
  auto holds = source();
  EXPECT_EQ(
      prepareHoldAndWait(*holds, request()),
      (CalendarPreparedHoldWrite{"Focus: report", {kHoldNonce, "focus", "acct", kHoldStart, kHoldEnd}}));

  EXPECT_EQ(prepareHoldAndWait(*holds, request(kHoldStart, kHoldStart)), std::nullopt);  // zero length
  EXPECT_EQ(prepareHoldAndWait(*holds, request(kHoldEnd, kHoldStart)), std::nullopt);    // end before start
  EXPECT_EQ(prepareHoldAndWait(*holds, request(kHoldStart, kHoldStart + 1))->binding.end, kHoldStart + 1);

  // The built-in matrix qualifies nothing.
  EXPECT_EQ(prepareHoldAndWait(*source(&CalendarCapabilityMatrix::builtIn()), request()), std::nullopt);

  store->defaultCalendar = holdCalendar("focus", "acct", StoreSourceType::subscribed);
  EXPECT_EQ(prepareHoldAndWait(*holds, request()), std::nullopt);
  store->defaultCalendar = holdCalendar("focus", "acct", StoreSourceType::calDAV, false);
  EXPECT_EQ(prepareHoldAndWait(*holds, request()), std::nullopt);
  store->defaultCalendar = nullptr;
  EXPECT_EQ(prepareHoldAndWait(*holds, request()), std::nullopt);

  store->defaultCalendar = holdCalendar();
  store->authorization = CalendarAuthorization::notDetermined;
  EXPECT_EQ(prepareHoldAndWait(*holds, request()), std::nullopt);
  EXPECT_TRUE(store->saved.empty());
}

TEST_F(CalendarHoldSourceTest, WriteSavesAFreeEventCarryingTheMarker) {
  auto holds = source();
  const auto prepared = *prepareHoldAndWait(*holds, request());
  EXPECT_EQ(writeHoldAndWait(*holds, prepared), CalendarHoldWriteOutcome::written("saved-1"));
  ASSERT_EQ(store->saved.size(), 1u);
  const auto& saved = store->saved.front();
  EXPECT_EQ(saved.calendar->identifier, "focus");
  EXPECT_EQ(saved.title, "Focus: report");
  EXPECT_EQ(saved.startMs, kHoldStart);
  EXPECT_EQ(saved.endMs, kHoldEnd);
  EXPECT_EQ(saved.availability, StoreAvailability::free);
  EXPECT_EQ(saved.url, "orlune-hold://v1/" + kHoldNonce);

  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding), CalendarHoldLocateOutcome::found("saved-1"));
  EXPECT_EQ(verifyHoldAndWait(*holds, "saved-1", prepared.binding),
            CalendarHoldVerifyOutcome::verified("saved-1"));
}

TEST_F(CalendarHoldSourceTest, WriteRefusesWhatItCannotWriteFaithfully) {
  auto holds = source();
  const CalendarPreparedHoldWrite write{"Focus", binding()};
  auto with = [&](auto change) {
    auto changed = write;
    change(changed.binding);
    return writeHoldAndWait(*holds, changed);
  };
  const auto rejected = CalendarHoldWriteOutcome::of(WriteKind::rejected);
  EXPECT_EQ(with([](auto& b) { b.end = b.start; }), rejected);
  EXPECT_EQ(with([](auto& b) { b.calendarID = "gone"; }), rejected);
  // The same calendar identifier under another account: a replaced calendar.
  EXPECT_EQ(with([](auto& b) { b.sourceID = "other-account"; }), rejected);
  // A marker that would never parse back to this nonce.
  EXPECT_EQ(with([](auto& b) { b.nonce = "0B8E6F3A-54C1-4F1E-9D7E-3A1C2B4D5E6F"; }), rejected);
  EXPECT_EQ(with([](auto& b) { b.nonce = "not a uuid"; }), rejected);
  EXPECT_TRUE(store->saved.empty());

  store->calendars = {holdCalendar("focus", "acct", StoreSourceType::calDAV, false)};
  EXPECT_EQ(writeHoldAndWait(*holds, write), rejected);
  store->calendars = {holdCalendar("focus", "acct", StoreSourceType::local)};
  EXPECT_EQ(writeHoldAndWait(*holds, write), CalendarHoldWriteOutcome::of(WriteKind::unavailable));
  EXPECT_TRUE(store->saved.empty());

  store->calendars = {holdCalendar()};
  store->refusesSaves = true;
  EXPECT_EQ(writeHoldAndWait(*holds, write), CalendarHoldWriteOutcome::of(WriteKind::failed));

  store->authorization = CalendarAuthorization::denied;
  store->grantsRequest = false;
  EXPECT_EQ(writeHoldAndWait(*holds, write), rejected);
  EXPECT_EQ(writeHoldAndWait(*source(&CalendarCapabilityMatrix::builtIn()), write), rejected);
}

TEST_F(CalendarHoldSourceTest, TheBuiltInMatrixLeavesEveryHoldOperationUnavailable) {
  auto holds = source(&CalendarCapabilityMatrix::builtIn());
  store->events = {markedEvent("hold-1")};
  EXPECT_EQ(writeHoldAndWait(*holds, {"Focus", binding()}),
            CalendarHoldWriteOutcome::of(WriteKind::unavailable));
  EXPECT_EQ(locateHoldAndWait(*holds, binding()), CalendarHoldLocateOutcome::of(LocateKind::unavailable));
  EXPECT_EQ(verifyHoldAndWait(*holds, "hold-1", binding()),
            CalendarHoldVerifyOutcome::of(VerifyKind::unavailable));
  EXPECT_TRUE(store->saved.empty());
}

TEST_F(CalendarHoldSourceTest, LocateFindsOnlyTheOneExactHold) {
  auto holds = source();
  auto locate = [&] { return locateHoldAndWait(*holds, binding()).kind; };
  EXPECT_EQ(locate(), LocateKind::notFound);

  // Someone else's marker, a malformed one and an unrelated event are no match.
  auto foreign = markedEvent("foreign", kHoldStart, kHoldEnd, "11111111-2222-4333-8444-555555555555");
  auto malformed = markedEvent("malformed");
  malformed.url = "orlune-hold://v1/" + kHoldNonce + "/x";
  auto plain = markedEvent("plain");
  plain.url.reset();
  store->events = {foreign, malformed, plain};
  EXPECT_EQ(locate(), LocateKind::notFound);

  store->events.push_back(markedEvent("hold-1"));
  EXPECT_EQ(locateHoldAndWait(*holds, binding()), CalendarHoldLocateOutcome::found("hold-1"));

  // A marker written in capitals is still this hold.
  store->events.back().url = "orlune-hold://v1/0B8E6F3A-54C1-4F1E-9D7E-3A1C2B4D5E6F";
  EXPECT_EQ(locate(), LocateKind::found);

  // The event without an identifier is found by its calendar item identifier.
  store->events.back().eventIdentifier.reset();
  EXPECT_EQ(locateHoldAndWait(*holds, binding()), CalendarHoldLocateOutcome::found("item-hold-1"));
}

TEST_F(CalendarHoldSourceTest, AMovedCopiedOrStrayHoldIsAConflict) {
  auto holds = source();
  auto locateWith = [&](std::vector<StoreEvent> events) {
    store->events = std::move(events);
    return locateHoldAndWait(*holds, binding()).kind;
  };
  EXPECT_EQ(locateWith({markedEvent("hold-1", kHoldStart + 1'800'000, kHoldEnd + 1'800'000)}),
            LocateKind::conflict);
  EXPECT_EQ(locateWith({markedEvent("hold-1", kHoldStart, kHoldEnd + 60'000)}), LocateKind::conflict);
  EXPECT_EQ(locateWith({markedEvent("hold-1"), markedEvent("hold-copy")}), LocateKind::conflict);
  // An exact hold beside a moved copy.
  EXPECT_EQ(locateWith({markedEvent("hold-1"),
                        markedEvent("hold-copy", kHoldStart + 86'400'000, kHoldEnd + 86'400'000)}),
            LocateKind::conflict);
  // The marker on an event of another calendar, or of none.
  auto elsewhere = markedEvent("hold-1");
  elsewhere.calendar = holdCalendar("other");
  EXPECT_EQ(locateWith({elsewhere}), LocateKind::conflict);
  auto orphan = markedEvent("hold-1");
  orphan.calendar = nullptr;
  EXPECT_EQ(locateWith({orphan}), LocateKind::conflict);
  // A cancelled copy is skipped.
  auto cancelled = markedEvent("hold-copy", kHoldStart + 1'800'000, kHoldEnd + 1'800'000);
  cancelled.cancelled = true;
  EXPECT_EQ(locateWith({markedEvent("hold-1"), cancelled}), LocateKind::found);
  EXPECT_EQ(locateWith({cancelled}), LocateKind::notFound);
  // An event outside 14 days of the span is not looked at.
  EXPECT_EQ(locateWith({markedEvent("hold-1", kHoldStart + 1'209'600'000 + kHoldEnd - kHoldStart + 1,
                                    kHoldEnd + 1'209'600'000 + kHoldEnd - kHoldStart + 1)}),
            LocateKind::notFound);
}

TEST_F(CalendarHoldSourceTest, LocateChecksTheCalendarFirst) {
  auto holds = source();
  store->events = {markedEvent("hold-1")};
  auto b = binding();
  b.calendarID = "gone";
  EXPECT_EQ(locateHoldAndWait(*holds, b).kind, LocateKind::notFound);
  b = binding();
  b.sourceID = "other-account";
  EXPECT_EQ(locateHoldAndWait(*holds, b).kind, LocateKind::conflict);
  store->calendars = {holdCalendar("focus", "acct", StoreSourceType::subscribed)};
  EXPECT_EQ(locateHoldAndWait(*holds, binding()).kind, LocateKind::unavailable);
}

TEST_F(CalendarHoldSourceTest, VerifyChecksTheEventAgainstTheBinding) {
  auto holds = source();
  auto verify = [&](std::vector<StoreEvent> events) {
    store->events = std::move(events);
    return verifyHoldAndWait(*holds, "hold-1", binding()).kind;
  };
  EXPECT_EQ(verify({markedEvent("hold-1")}), VerifyKind::verified);
  EXPECT_EQ(verify({}), VerifyKind::missing);
  auto cancelled = markedEvent("hold-1");
  cancelled.cancelled = true;
  EXPECT_EQ(verify({cancelled}), VerifyKind::missing);
  auto orphan = markedEvent("hold-1");
  orphan.calendar = nullptr;
  EXPECT_EQ(verify({orphan}), VerifyKind::unavailable);
  auto subscribed = markedEvent("hold-1");
  subscribed.calendar = holdCalendar("focus", "acct", StoreSourceType::subscribed);
  EXPECT_EQ(verify({subscribed}), VerifyKind::unavailable);
  EXPECT_EQ(verify({markedEvent("hold-1", kHoldStart, kHoldEnd, "11111111-2222-4333-8444-555555555555")}),
            VerifyKind::mismatch);
  auto unmarked = markedEvent("hold-1");
  unmarked.url.reset();
  EXPECT_EQ(verify({unmarked}), VerifyKind::mismatch);
  EXPECT_EQ(verify({markedEvent("hold-1", kHoldStart + 60'000, kHoldEnd)}), VerifyKind::mismatch);
  auto moved = markedEvent("hold-1");
  moved.calendar = holdCalendar("other");
  EXPECT_EQ(verify({moved}), VerifyKind::mismatch);
  auto otherAccount = markedEvent("hold-1");
  otherAccount.calendar = holdCalendar("focus", "other-account");
  EXPECT_EQ(verify({otherAccount}), VerifyKind::mismatch);

  store->events = {markedEvent("hold-1")};
  store->authorization = CalendarAuthorization::notDetermined;
  EXPECT_EQ(verifyHoldAndWait(*holds, "hold-1", binding()).kind, VerifyKind::unavailable);
}

}  // namespace
}  // namespace orlune
