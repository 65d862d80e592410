#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/chronology/row_test_data.h"

namespace orlune {
namespace {

using namespace chronology_test;
using Side = HistoryCardSide;
using Role = HistoryCardRole;

std::vector<HistoryActivityThreadRow> layoutRows(
    const std::vector<StreamStretch>& stretches, const std::vector<HistoryMeeting>& meetings = {},
    const std::vector<HistoryActivityThreadAnnotation>& notes = {}, std::int64_t streams = 9) {
  return historyActivityThreadRows(stretches, notes, meetings, sourcesFor(streams));
}

const HistoryCardRow& cardAt(const std::vector<HistoryActivityThreadRow>& rows, std::size_t i) {
  return *rows.at(i).asCard();
}

TEST(HistoryRowLayoutTest, NothingToShowGivesNoRows) {
  EXPECT_TRUE(layoutRows({}).empty());
  // Notes without both ends get no row and split nothing.
  HistoryActivityThreadAnnotation undated = note(10, 20);
  undated.end.reset();
  const auto rows = layoutRows({span(1, 0, 60)}, {}, {undated});
  EXPECT_EQ(rowIDs(rows), std::vector<std::string>{key(1, 0)});
}

TEST(HistoryRowLayoutTest, OnlyStretchesOfAMinuteOrMoreOfAKnownStreamGetACard) {
  struct Case {
    std::int64_t trackedMs;
    std::int64_t streamID;
    std::size_t rows;
  };
  for (const Case& c : {Case{59'999, 1, 0}, Case{60'000, 1, 1}, Case{600'000, 42, 0}}) {
    StreamStretch s = stretch(c.streamID, {blockMs(1, at(0), c.trackedMs)});
    EXPECT_EQ(layoutRows({s}).size(), c.rows) << c.trackedMs << " ms of stream " << c.streamID;
  }
}

TEST(HistoryRowLayoutTest, AStretchAroundAMeetingWrapsOnTheRight) {
  // 09:00–11:00 with a meeting 10:00–10:30.
  const auto rows = layoutRows({span(1, 540, 660)}, {meeting(600, 630)});
  ASSERT_EQ(rowIDs(rows),
            (std::vector<std::string>{key(1, 540) + ":head",
                                      "meeting:" + std::to_string(at(600)) + ":" + std::to_string(at(630)),
                                      key(1, 540) + ":tail"}));
  const HistoryCardLeg headLeg{key(1, 540), Side::right, 0, true, false, false};
  const HistoryCardLeg passingLeg{key(1, 540), Side::right, 0, false, false, false};
  EXPECT_EQ(rows[0].legs(), std::vector<HistoryCardLeg>{headLeg});
  EXPECT_EQ(rows[1].legs(), std::vector<HistoryCardLeg>{passingLeg});
  EXPECT_TRUE(rows[2].legs().empty());
  EXPECT_EQ(
      (std::vector<int>{rows[0].rightInsetSteps(), rows[1].rightInsetSteps(), rows[2].rightInsetSteps()}),
      (std::vector<int>{0, 1, 0}));
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(cardAt(rows, i).wrapSide, Side::right);
    EXPECT_EQ(cardAt(rows, i).wrapInsetSteps, 0);
  }
}

TEST(HistoryRowLayoutTest, OverlappingAndCrossingStretchesTakeAlternateSidesThenPassUnder) {
  // A 09:00–10:00 and B 09:30–11:00 cross.
  auto rows = layoutRows({span(1, 540, 600), span(2, 570, 660)});
  EXPECT_EQ(rowIDs(rows), (std::vector<std::string>{key(1, 540) + ":head", key(2, 570) + ":head",
                                                    key(1, 540) + ":tail", key(2, 570) + ":tail"}));
  EXPECT_EQ(cardAt(rows, 0).wrapSide, Side::right);
  EXPECT_EQ(cardAt(rows, 1).wrapSide, Side::left);

  // Three pairwise crossing wraps: right, left, then right passing under.
  rows = layoutRows({span(1, 0, 100), span(2, 10, 110), span(3, 20, 120)});
  ASSERT_EQ(rows.size(), 6u);
  struct Expect {
    std::size_t row;
    Side side;
    bool under;
  };
  for (const Expect& e :
       {Expect{0, Side::right, false}, Expect{1, Side::left, false}, Expect{2, Side::right, true}}) {
    EXPECT_EQ(cardAt(rows, e.row).wrapSide, e.side) << e.row;
    ASSERT_FALSE(rows[e.row].legs().empty());
    // Legs passing under come first in their row.
    EXPECT_EQ(rows[e.row].legs().front().passesUnder, e.under) << e.row;
  }
  // The under-passing wrap runs beneath A's tail card, whose lane is shallower.
  const auto& legsAtATail = rows[3].legs();
  ASSERT_FALSE(legsAtATail.empty());
  EXPECT_EQ(legsAtATail.front().stretchKey, key(3, 20));
  EXPECT_TRUE(legsAtATail.front().beneathCard);
}

TEST(HistoryRowLayoutTest, NestedWrapsAlternateSidesAndStepInOnTheirOwnSide) {
  // A holds B, B holds C, a meeting inside C splits it.
  const auto rows = layoutRows({span(1, 0, 100), span(2, 10, 50), span(3, 20, 30)}, {meeting(22, 25)});
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(cardAt(rows, 0).wrapSide, Side::right);
  EXPECT_EQ(cardAt(rows, 1).wrapSide, Side::left);
  EXPECT_EQ(cardAt(rows, 2).wrapSide, Side::right);
  EXPECT_EQ((std::vector<int>{cardAt(rows, 0).wrapInsetSteps, cardAt(rows, 1).wrapInsetSteps,
                              cardAt(rows, 2).wrapInsetSteps}),
            (std::vector<int>{0, 0, 1}));
  // The meeting row sits inside all three.
  EXPECT_EQ(rows[3].rightInsetSteps(), 2);
  EXPECT_EQ(rows[3].leftInsetSteps(), 1);
  // Head and tail of one stretch carry the same wrap.
  EXPECT_EQ(cardAt(rows, 4).id(), key(3, 20) + ":tail");
  EXPECT_EQ(cardAt(rows, 4).wrapInsetSteps, 1);
  EXPECT_EQ(cardAt(rows, 4).rightInsetSteps, 1);
}

TEST(HistoryRowLayoutTest, RowsSortByTimeWithTailsAtTheirStretchsEnd) {
  struct Case {
    const char* name;
    std::vector<StreamStretch> stretches;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"a stretch inside another stands between its head and tail",
       {span(1, 0, 60), span(2, 10, 20)},
       {key(1, 0) + ":head", key(2, 10), key(1, 0) + ":tail"}},
      {"same start: the later end first",
       {span(2, 0, 30), span(1, 0, 30), span(3, 0, 50)},
       {key(3, 0) + ":head", key(1, 0), key(2, 0), key(3, 0) + ":tail"}},
      {"an open stretch ending inside a later one leaves that one whole",
       {span(1, 0, 30, true), span(2, 10, 60)},
       {key(1, 0) + ":head", key(2, 10)}},
      {"an open stretch with nothing inside is a lone head", {span(1, 0, 30, true)}, {key(1, 0) + ":head"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rowIDs(layoutRows(c.stretches)), c.ids) << c.name;

  // The merged stretch gets no wrap; the open one, interrupted, a side only.
  const auto rows = layoutRows({span(1, 0, 30, true), span(2, 10, 60)});
  EXPECT_FALSE(cardAt(rows, 1).wrapSide);
  EXPECT_EQ(cardAt(rows, 0).wrapSide, Side::right);
  EXPECT_EQ(cardAt(rows, 0).wrapInsetSteps, 0);
  EXPECT_TRUE(rows[0].legs().empty());
  EXPECT_FALSE(cardAt(layoutRows({span(1, 0, 30, true)}), 0).wrapSide);
}

TEST(HistoryRowLayoutTest, AnOpenStretchAroundAMeetingKeepsItsHeadOnly) {
  const auto rows = layoutRows({span(1, 0, 60, true)}, {meeting(10, 20)});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(cardAt(rows, 0).role, Role::head);
  EXPECT_EQ(cardAt(rows, 0).wrapSide, Side::right);
  EXPECT_TRUE(rows[0].legs().empty());
  EXPECT_TRUE(rows[1].asMeeting() != nullptr);
}

TEST(HistoryRowLayoutTest, NotesAndMeetingsAtOneInstantKeepAStableOrder) {
  const auto rows = layoutRows({span(1, 10, 20)}, {meeting(10, 15), meeting(10, 15)},
                               {note(10, 12, "b"), note(10, 12, "a")});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].asCard());
  EXPECT_TRUE(rows[1].asMeeting() && rows[2].asMeeting());
  EXPECT_EQ(rows[3].asAnnotation()->annotation.source, "a");
  EXPECT_EQ(rows[4].asAnnotation()->annotation.source, "b");
  // Meetings of the same span still have ids of their own.
  EXPECT_NE(rows[1].id(), rows[2].id());
}

TEST(HistoryRowLayoutTest, RandomDaysKeepTheRowInvariants) {
  std::mt19937 random(72);
  for (int day = 0; day < 300; ++day) {
    std::vector<StreamStretch> stretches;
    std::set<std::string> keys;
    const int count = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < count; ++i) {
      const std::int64_t from = std::uniform_int_distribution<int>(0, 600)(random);
      const std::int64_t length = std::uniform_int_distribution<int>(0, 180)(random);
      const std::int64_t streamID = std::uniform_int_distribution<int>(1, 6)(random);
      StreamStretch s = span(streamID, from, from + length, std::bernoulli_distribution(0.1)(random));
      if (keys.insert(s.id()).second) stretches.push_back(std::move(s));
    }
    std::vector<HistoryMeeting> meetings;
    for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
      const std::int64_t from = std::uniform_int_distribution<int>(0, 600)(random);
      meetings.push_back(meeting(from, from + std::uniform_int_distribution<int>(1, 60)(random)));
    }
    std::vector<HistoryActivityThreadAnnotation> notes;
    for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
      const std::int64_t from = std::uniform_int_distribution<int>(0, 600)(random);
      notes.push_back(note(from, from + 5, "n" + std::to_string(i)));
    }
    const auto rows = layoutRows(stretches, meetings, notes, 5);

    std::set<std::string> ids;
    std::map<std::string, int> whole, head, tail;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_TRUE(ids.insert(rows[i].id()).second) << "repeated id " << rows[i].id();
      if (const auto* c = rows[i].asCard()) {
        const std::string k = historyStretchKey(c->streamID, c->start);
        auto& where = c->role == Role::whole ? whole : c->role == Role::head ? head : tail;
        EXPECT_FALSE(where.contains(k)) << k;
        where[k] = static_cast<int>(i);
      }
    }
    for (const auto& [k, index] : whole) EXPECT_FALSE(head.contains(k) || tail.contains(k)) << k;
    for (const auto& [k, index] : tail) {
      ASSERT_TRUE(head.contains(k)) << k;
      EXPECT_LT(head[k], index);
      const auto& h = cardAt(rows, static_cast<std::size_t>(head[k]));
      const auto& t = cardAt(rows, static_cast<std::size_t>(index));
      EXPECT_EQ(h.wrapSide, t.wrapSide);
      EXPECT_EQ(h.wrapInsetSteps, t.wrapInsetSteps);
    }
    for (const auto& [k, index] : head) {
      if (!tail.contains(k)) {
        EXPECT_TRUE(cardAt(rows, static_cast<std::size_t>(index)).isOpen) << k;
      }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (const HistoryCardLeg& leg : rows[i].legs()) {
        ASSERT_TRUE(head.contains(leg.stretchKey) && tail.contains(leg.stretchKey)) << leg.stretchKey;
        const int r = static_cast<int>(i);
        EXPECT_LE(head[leg.stretchKey], r);
        EXPECT_LT(r, tail[leg.stretchKey]);
        EXPECT_EQ(leg.belowOwnCard, head[leg.stretchKey] == r);
      }
    }
    // Everything significant of a known stream is shown.
    for (const StreamStretch& s : stretches) {
      const std::string k = s.id();
      EXPECT_EQ(whole.contains(k) || head.contains(k), s.trackedMs >= 60'000 && s.streamID <= 5) << k;
    }
  }
}

}  // namespace
}  // namespace orlune
