#include "ui/plan/craft_voice_over.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"

namespace orlune {
namespace {

using namespace plan_testing;
using State = CraftCanvasBlockState;
using Kind = CraftCanvasBlockKind;

CraftCanvasBlockModel spoken(std::string id, std::string title, Kind kind, State state, double startMinute,
                             bool allDay = false, bool video = false) {
  CraftCanvasBlockModel block = planBlock(std::move(id), startMinute, startMinute + 60, state);
  block.title = std::move(title);
  block.kind = kind;
  block.isAllDay = allDay;
  block.hasVideoLink = video;
  return block;
}

TEST(CraftVoiceOverTest, KindStateAndTimePieces) {
  const Localizer english;
  struct Case {
    CraftCanvasBlockModel block;
    const char* kind;
    const char* when;
  };
  const Case cases[] = {
      {spoken("a", "Offsite", Kind::group, State::scheduled, 0, true, true), "all-day event", "all day"},
      {spoken("b", "Sync", Kind::group, State::scheduled, 540, false, true), "group meeting with video call",
       "at 9 AM"},
      {spoken("c", "1:1", Kind::oneOnOne, State::scheduled, 810), "1:1 meeting", "at 1:30 PM"},
      {spoken("d", "Dentist", Kind::reminder, State::scheduled, 720), "reminder", "at 12 PM"},
      {spoken("e", "Coding", Kind::orluneHold, State::proposedHold, 1410.5), "focus hold", "at 11:30 PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.id);
    EXPECT_EQ(craftVoiceOverKind(c.block, english), c.kind);
    EXPECT_EQ(craftVoiceOverWhen(c.block, english), c.when);
  }
  const std::pair<State, const char*> states[] = {
      {State::scheduled, "scheduled"},
      {State::proposedOut, "move from here"},
      {State::proposedIn, "move here"},
      {State::proposedHold, "proposed hold"},
      {State::staged, "waiting for meeting move"},
      {State::written, "added to calendar"},
      {State::failed, "could not add"},
      {State::unknown, "needs reconciliation"},
      {State::unavailable, "no longer available"},
  };
  for (const auto& [state, text] : states) EXPECT_EQ(craftVoiceOverState(state, english), text);
}

TEST(CraftVoiceOverTest, JoiningPartsAndTimeLists) {
  const Localizer english;
  EXPECT_EQ(craftVoiceOverJoin({}, english), "");
  EXPECT_EQ(craftVoiceOverJoin({"Monday"}, english), "Monday");
  EXPECT_EQ(craftVoiceOverJoin({"Monday", "a", "b"}, english), "Monday, a, b");
  EXPECT_EQ(craftVoiceOverTimeList({}, english), "");
  EXPECT_EQ(craftVoiceOverTimeList({"at 9 AM"}, english), "at 9 AM");
  EXPECT_EQ(craftVoiceOverTimeList({"at 9 AM", "at 10 AM"}, english), "at 9 AM and at 10 AM");
  EXPECT_EQ(craftVoiceOverTimeList({"at 8 AM", "at 9 AM", "at 10 AM", "at 11 AM"}, english),
            "at 8 AM, at 9 AM, at 10 AM and at 11 AM");
  // Translations may change either separator; the join is looked up per added part.
  Localizer french;
  french.addTranslation("craft.voiceover.list.join", "%@ ; %@");
  french.addTranslation("craft.voiceover.list.lastPair", "%@ et %@");
  EXPECT_EQ(craftVoiceOverTimeList({"à 8 h", "à 9 h", "à 10 h"}, french), "à 8 h ; à 9 h et à 10 h");
}

TEST(CraftVoiceOverTest, DaySummaries) {
  const Localizer english;
  CraftCanvasDayModel day;
  day.weekday = "Monday";
  EXPECT_EQ(craftVoiceOverDaySummary(day, english), "Monday, no scheduled blocks");

  day.blocks = {spoken("event-1", "Offsite", Kind::group, State::scheduled, 0, true)};
  EXPECT_EQ(craftVoiceOverDaySummary(day, english), "Monday, Offsite, all-day event, scheduled all day");

  CraftCanvasBlockModel standup = spoken("event-2", "Standup", Kind::group, State::scheduled, 540);
  CraftCanvasBlockModel labelled = spoken("event-10", "Review", Kind::oneOnOne, State::proposedOut, 540);
  labelled.planLabelName = "Coding";
  labelled.planStatus = PlanBlockStatus::kept;
  day.blocks = {
      spoken("hold-5", "Writing", Kind::orluneHold, State::written, 600),
      spoken("hold-6", "Writing", Kind::orluneHold, State::written, 900),
      spoken("hold-3", "Coding", Kind::orluneHold, State::proposedHold,
             480),  // before the meetings, spoken after
      spoken("hold-7", "Coding", Kind::orluneHold, State::failed, 0, true),
      standup,
      labelled,
  };
  // Equal starts by id: "event-10" before "event-2". Hold groups in text order: "1 …" before "2 …".
  EXPECT_EQ(craftVoiceOverDaySummary(day, english),
            "Monday, Review, 1:1 meeting, move from here at 9 AM, Coding · Kept, Standup, group meeting, "
            "scheduled at "
            "9 AM, Coding proposed hold at 8 AM, 1 could not add all day, 2 added to calendar at 10 AM and "
            "at 3 PM");

  // Ten holds of one state sort before two of another: plain text order.
  day.blocks.clear();
  for (int i = 0; i < 10; ++i) {
    day.blocks.push_back(
        spoken("w" + std::to_string(i), "Coding", Kind::orluneHold, State::written, 480 + i));
  }
  day.blocks.push_back(spoken("s1", "Coding", Kind::orluneHold, State::staged, 700));
  day.blocks.push_back(spoken("s2", "Coding", Kind::orluneHold, State::staged, 710));
  const std::string summary = craftVoiceOverDaySummary(day, english);
  EXPECT_LT(summary.find("10 added to calendar"), summary.find("2 waiting for meeting move"));
}

TEST(CraftVoiceOverTest, HoldGroupsAreSpokenInStartOrder) {
  const Localizer english;
  CraftCanvasBlockModel late = spoken("b", "Coding", Kind::orluneHold, State::written, 810);
  CraftCanvasBlockModel early = spoken("c", "Coding", Kind::orluneHold, State::written, 480);
  CraftCanvasBlockModel mid = spoken("a", "Coding", Kind::orluneHold, State::written, 540);
  EXPECT_EQ(craftVoiceOverHoldGroup(State::written, {&late, &early, &mid}, english),
            "3 added to calendar at 8 AM, at 9 AM and at 1:30 PM");
  // Two holds with the same start: the smaller id first.
  CraftCanvasBlockModel twin = spoken("0", "Coding", Kind::orluneHold, State::written, 480);
  twin.start = early.start;
  twin.displayStartMinute = 1200;
  EXPECT_EQ(craftVoiceOverHoldGroup(State::written, {&early, &twin}, english),
            "2 added to calendar at 8 PM and at 8 AM");
  EXPECT_TRUE(craftSpokenBlockOrder(twin, early));
}

}  // namespace
}  // namespace orlune
