#include "ui/history/chronology/history_activity_thread.h"

#include <gtest/gtest.h>

#include <limits>

#include "ui/history/chronology/chronology_test_data.h"

namespace orlune {
namespace {

using namespace chronology_test;
using Kind = HistoryActivityThreadEndpoint::Kind;
using NoteKind = HistoryActivityThreadAnnotation::Kind;

TEST(HistoryActivityThreadTest, IdentitiesOfItemsNotesBlocksAndFragments) {
  EXPECT_EQ(HistoryActivityThreadEndpoint({Kind::start, 5}).id(), "endpoint:start:5");
  EXPECT_EQ(HistoryActivityThreadEndpoint({Kind::end, -7}).id(), "endpoint:end:-7");
  EXPECT_EQ(HistoryActivityThreadEndpoint({Kind::live, 5}).id(), "endpoint:live");
  EXPECT_EQ(HistoryActivityThreadEndpoint({Kind::live, 99}).id(), "endpoint:live");

  HistoryActivityThreadAnnotation dayNote{NoteKind::noConnectedItems, {}, {}, {}, "t", "a", "chronology:42"};
  EXPECT_EQ(dayNote.id(), "annotation:no-connected-items:day:chronology:42");
  HistoryActivityThreadAnnotation dated{NoteKind::summary, 100, 200, 100, "t", "a", "stored:3"};
  EXPECT_EQ(dated.id(), "annotation:summary:100:stored:3");

  Block stored = block(12, 0, 5);
  Block live = block(0, 0, 5);
  EXPECT_EQ(historyBlockThreadIdentity(stored), "stored:12");
  EXPECT_EQ(historyBlockThreadIdentity(live), "live:" + std::to_string(at(0)) + ":org.example.Editor");

  StreamStretch s = stretch(7, {block(1, 0, 10)});
  EXPECT_EQ(HistoryActivityThreadItem::stream(std::make_shared<const StreamStretch>(s)).id(),
            "stream:7:" + std::to_string(at(0)));
  EXPECT_EQ(historyStretchThreadKey(s), "7:" + std::to_string(at(0)));
  EXPECT_EQ(HistoryActivityThreadItem::meeting(std::make_shared<const HistoryMeeting>(meeting(1, 2))).id(),
            "meeting:" + std::to_string(at(1)));

  EXPECT_EQ(HistoryNonStreamFragment::activity(stored).id(), "stored:12");
  EXPECT_EQ(HistoryNonStreamFragment::idle({30, 40}).id(), "idle:30");
  EXPECT_EQ(HistoryNonStreamFragment::unobserved({30, 40, UnobservedCause::lock}).id(), "gap:30:lock");
  EXPECT_EQ(HistoryNonStreamFragment::unobserved({30, 40, std::nullopt}).id(), "gap:30:unknown");
}

TEST(HistoryActivityThreadTest, RawValuesDecodeOnlyTheirOwnTexts) {
  EXPECT_EQ(historyEndpointKindFromRaw("live"), Kind::live);
  EXPECT_EQ(historyEndpointKindFromRaw("Live"), std::nullopt);
  EXPECT_EQ(historyAnnotationKindFromRaw("coverage-unavailable"), NoteKind::coverageUnavailable);
  EXPECT_EQ(historyAnnotationKindFromRaw("noConnectedItems"), std::nullopt);
  EXPECT_EQ(historyRepresentativeKindFromRaw("browser"), HistoryThreadActivityRepresentative::Kind::browser);
  EXPECT_EQ(historyRepresentativeKindFromRaw("site"), std::nullopt);
  EXPECT_EQ(historyUnobservedSummaryKindFromRaw(4), HistoryUnobservedSummaryKind::unknown);
  EXPECT_EQ(historyUnobservedSummaryKindFromRaw(5), HistoryUnobservedSummaryKind::unseen);
  EXPECT_EQ(historyUnobservedSummaryKindFromRaw(6), HistoryUnobservedSummaryKind::notSaved);
  EXPECT_EQ(historyUnobservedSummaryKindFromRaw(7), std::nullopt);
  EXPECT_EQ(historyUnobservedSummaryKindFromRaw(-1), std::nullopt);
}

TEST(HistoryActivityThreadTest, CausesMapToGapKinds) {
  const struct {
    std::optional<UnobservedCause> cause;
    HistoryUnobservedSummaryKind kind;
  } cases[] = {
      {UnobservedCause::quit, HistoryUnobservedSummaryKind::notRunning},
      {UnobservedCause::sleep, HistoryUnobservedSummaryKind::sleep},
      {UnobservedCause::lock, HistoryUnobservedSummaryKind::lock},
      {UnobservedCause::pause, HistoryUnobservedSummaryKind::pause},
      {UnobservedCause::crash, HistoryUnobservedSummaryKind::notRunning},
      {UnobservedCause::unseen, HistoryUnobservedSummaryKind::unseen},
      {UnobservedCause::unsaved, HistoryUnobservedSummaryKind::notSaved},
      {std::nullopt, HistoryUnobservedSummaryKind::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(historyUnobservedSummaryKind(c.cause), c.kind);
}

TEST(HistoryActivityThreadTest, SortKeysRankMarkersStretchesAndNotes) {
  auto endpoint = [](Kind kind, std::int64_t t) { return HistoryActivityThreadItem::endpoint({kind, t}); };
  auto note = [](std::optional<std::int64_t> start) {
    return HistoryActivityThreadItem::annotation({NoteKind::summary, start, start, 1, "", "", "s"});
  };
  EXPECT_EQ(std::get<1>(endpoint(Kind::start, 10).sortKey()), -1);
  EXPECT_EQ(std::get<1>(endpoint(Kind::end, 10).sortKey()), 3);
  EXPECT_EQ(std::get<1>(endpoint(Kind::live, 10).sortKey()), 4);
  EXPECT_EQ(std::get<1>(note(10).sortKey()), 2);
  EXPECT_EQ(std::get<0>(note(std::nullopt).sortKey()), std::numeric_limits<std::int64_t>::min());
  const auto m = HistoryActivityThreadItem::meeting(std::make_shared<const HistoryMeeting>(meeting(0, 30)));
  const auto s =
      HistoryActivityThreadItem::stream(std::make_shared<const StreamStretch>(stretch(1, {block(1, 0, 30)})));
  EXPECT_LT(m.sortKey(), s.sortKey());  // "meeting:" before "stream:"
}

TEST(HistoryActivityThreadTest, FinishedWithoutConnectedItemsOnlyForAPastDayWithoutStretches) {
  HistoryActivityThread thread;
  thread.mode = HistoryActivityThread::Mode::noConnected;
  EXPECT_FALSE(thread.isFinishedWithoutConnectedItems());
  thread.items.push_back(HistoryActivityThreadItem::endpoint({Kind::start, 0}));
  EXPECT_FALSE(thread.isFinishedWithoutConnectedItems());
  thread.items.push_back(HistoryActivityThreadItem::endpoint({Kind::live, 10}));
  EXPECT_FALSE(thread.isFinishedWithoutConnectedItems());
  thread.items.back() = HistoryActivityThreadItem::endpoint({Kind::end, 10});
  EXPECT_TRUE(thread.isFinishedWithoutConnectedItems());
  thread.mode = HistoryActivityThread::Mode::connected;
  EXPECT_FALSE(thread.isFinishedWithoutConnectedItems());
}

}  // namespace
}  // namespace orlune
