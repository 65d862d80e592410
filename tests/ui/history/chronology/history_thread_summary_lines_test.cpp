#include "ui/history/chronology/history_thread_summary_lines.h"

#include <gtest/gtest.h>

#include "ui/history/chronology/chronology_test_data.h"
#include "ui/history/day/history_focused_time.h"

namespace orlune {
namespace {

using namespace chronology_test;
using Fragment = HistoryNonStreamFragment;
using Rep = HistoryThreadActivityRepresentative;

std::vector<Fragment> activityFragments(const std::vector<Block>& blocks) {
  std::vector<Fragment> out;
  for (const Block& b : blocks) out.push_back(Fragment::activity(b));
  return out;
}

Fragment idleFor(std::int64_t start, std::int64_t ms) { return Fragment::idle({start, start + ms}); }
Fragment gapFor(std::int64_t start, std::int64_t ms, std::optional<UnobservedCause> cause) {
  return Fragment::unobserved({start, start + ms, cause});
}

TEST(HistoryThreadSummaryLinesTest, RoundedMinutesAndSpokenDurations) {
  EXPECT_EQ(historyRoundedMinutes(29'999), 0);
  EXPECT_EQ(historyRoundedMinutes(30'000), 1);
  EXPECT_EQ(historyRoundedMinutes(89'999), 1);
  EXPECT_EQ(historyRoundedMinutes(90'000), 2);
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {29'999, "0 minutes"},           {30'000, "1 minute"},
      {-600'000, "0 minutes"},         {45 * kMinute, "45 minutes"},
      {3'570'000, "1 hour"},           {61 * kMinute, "1 hour 1 minute"},
      {3'690'000, "1 hour 2 minutes"}, {2 * kHour, "2 hours"},
      {7'260'000, "2 hours 1 minute"}, {3 * kHour + 25 * kMinute, "3 hours 25 minutes"},
  };
  for (const auto& c : cases) EXPECT_EQ(historyVoiceOverDurationText(c.ms), c.text) << c.ms;
}

TEST(HistoryThreadSummaryLinesTest, ActivityLineNeedsTenMinutesUnlessWholeDayOrInsideAStretch) {
  const std::vector<Block> under{blockMs(1, at(60), 599'999)};
  const std::vector<Block> enough{blockMs(1, at(60), 600'000)};
  EXPECT_EQ(historyThreadSummaryAnnotation(activityFragments(under), false, false), std::nullopt);
  const auto note = historyThreadSummaryAnnotation(activityFragments(enough), false, false);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text, "Coding in Editor \xC2\xB7 10m");
  EXPECT_EQ(note->accessibilityLabel, "Coding in Editor, 10 minutes");
  EXPECT_EQ(note->start, at(60));
  EXPECT_EQ(note->end, at(70));
  EXPECT_EQ(note->durationMs, 600'000);
  EXPECT_EQ(note->source, "stored:1");

  // Whole day: a rounded minute suffices, no start or end; idle needs ten.
  const std::vector<Block> short40{blockMs(1, at(60), 40'000)};
  auto fragments = activityFragments(short40);
  fragments.push_back(idleFor(at(61), 9 * kMinute));
  const auto day = historyThreadSummaryAnnotation(fragments, true, false);
  ASSERT_TRUE(day);
  EXPECT_EQ(day->start, std::nullopt);
  EXPECT_EQ(day->end, std::nullopt);
  EXPECT_EQ(day->text, "Coding in Editor \xC2\xB7 1m");
  EXPECT_EQ(day->durationMs, 40'000);
}

TEST(HistoryThreadSummaryLinesTest, InsideAStretchShortLinesCountOnceSomethingIsSubstantial) {
  const std::vector<Block> five{block(1, 60, 65)};
  EXPECT_EQ(historyThreadSummaryAnnotation(activityFragments(five), false, true), std::nullopt);
  auto withSleep = activityFragments(five);
  withSleep.push_back(gapFor(at(70), 3 * kMinute, UnobservedCause::sleep));
  const auto slept = historyThreadSummaryAnnotation(withSleep, false, true);
  ASSERT_TRUE(slept);
  EXPECT_EQ(slept->text, "Coding in Editor \xC2\xB7 5m\nComputer asleep \xC2\xB7 3m");
  EXPECT_EQ(slept->accessibilityLabel, "Coding in Editor, 5 minutes. Computer asleep, 3 minutes");
  EXPECT_EQ(slept->durationMs, 8 * kMinute);

  const std::vector<Block> forty{blockMs(1, at(60), 40'000)};
  const std::vector<Block> twentyNine{blockMs(1, at(60), 29'000)};
  auto a = activityFragments(forty);
  a.push_back(idleFor(at(61), 12 * kMinute));
  auto b = activityFragments(twentyNine);
  b.push_back(idleFor(at(61), 12 * kMinute));
  EXPECT_EQ(historyThreadSummaryAnnotation(a, false, true)->text,
            "Coding in Editor \xC2\xB7 1m\nIdle \xC2\xB7 12m");
  EXPECT_EQ(historyThreadSummaryAnnotation(b, false, true)->text, "Idle \xC2\xB7 12m");
}

TEST(HistoryThreadSummaryLinesTest, GapLinesNeedTwoMinutesOfTheirKindAndSpanTheirIntervals) {
  EXPECT_EQ(historyThreadSummaryAnnotation({gapFor(at(0), 119'999, UnobservedCause::lock)}, false, false),
            std::nullopt);
  EXPECT_TRUE(historyThreadSummaryAnnotation({gapFor(at(0), 120'000, UnobservedCause::lock)}, false, false));

  const auto twoSleeps = historyThreadSummaryAnnotation({gapFor(at(9 * 60), 90'000, UnobservedCause::sleep),
                                                         gapFor(at(11 * 60), 90'000, UnobservedCause::sleep)},
                                                        false, false);
  ASSERT_TRUE(twoSleeps);
  EXPECT_EQ(twoSleeps->start, at(9 * 60));
  EXPECT_EQ(twoSleeps->end, at(11 * 60) + 90'000);
  EXPECT_EQ(twoSleeps->durationMs, 180'000);
  EXPECT_EQ(twoSleeps->text, "Computer asleep \xC2\xB7 3m");
  EXPECT_EQ(twoSleeps->source, "gap:" + std::to_string(at(9 * 60)) + ":0");

  const auto notRunning = historyThreadSummaryAnnotation(
      {gapFor(at(0), kMinute, UnobservedCause::quit), gapFor(at(5), kMinute, UnobservedCause::crash),
       gapFor(at(10), 3 * kMinute, std::nullopt)},
      false, false);
  ASSERT_TRUE(notRunning);
  EXPECT_EQ(notRunning->text,
            "Orlune wasn\xE2\x80\x99t running \xC2\xB7 2m\nActivity wasn\xE2\x80\x99t recorded \xC2\xB7 3m");

  // Time recorded while the journal could not be written, and given up.
  const auto unsaved = historyThreadSummaryAnnotation(
      {gapFor(at(0), 20 * kMinute, UnobservedCause::unsaved), gapFor(at(30), 3 * kMinute, std::nullopt)},
      false, false);
  ASSERT_TRUE(unsaved);
  EXPECT_EQ(unsaved->text,
            "Recorded, but couldn\xE2\x80\x99t be saved \xC2\xB7 20m\nActivity wasn\xE2\x80\x99t recorded "
            "\xC2\xB7 3m");
}

TEST(HistoryThreadSummaryLinesTest, LinesStartingTogetherFollowTheirOrder) {
  const std::vector<Block> blocks{block(1, 60, 75)};
  auto fragments = activityFragments(blocks);
  fragments.insert(fragments.begin(), gapFor(at(60), 5 * kMinute, UnobservedCause::pause));
  fragments.push_back(idleFor(at(60), 11 * kMinute));
  const auto note = historyThreadSummaryAnnotation(fragments, false, false);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text, "Coding in Editor \xC2\xB7 15m\nIdle \xC2\xB7 11m\nRecording paused \xC2\xB7 5m");
  EXPECT_EQ(note->source, "stored:1");

  const std::vector<Block> ninety{block(1, 0, 90)};
  EXPECT_EQ(historyThreadSummaryAnnotation(activityFragments(ninety), false, false)->text,
            "Coding in Editor \xC2\xB7 1h 30m");
}

TEST(HistoryThreadSummaryLinesTest, SummaryCountsEachBlockOnceAndRanksContributors) {
  Block a = block(1, 0, 10, "Firefox", "Browsing", " news.example ");
  a.bundleID = "org.mozilla.firefox";
  Block b = block(2, 10, 30, "Firefox", "Browsing", "docs.example");
  b.bundleID = "org.mozilla.firefox";
  b.sourceAppName = " Firefox Beta ";
  Block c = block(3, 30, 35, "Firefox", "Browsing");
  c.bundleID = "org.mozilla.firefox";
  Block d = block(4, 35, 60, "Terminal", "Coding");
  d.bundleID = "";
  Block liveTwin = block(0, 0, 10, "Firefox", "Browsing", "news.example");
  liveTwin.bundleID = "org.mozilla.firefox";
  const std::vector<const Block*> blocks{&b, &a, &c, &d, &a, &liveTwin};
  const auto summary = summarizeHistoryThreadActivity(blocks);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->activity, "Browsing");  // 45 minutes against 25
  EXPECT_EQ(summary->durationMs, 70 * kMinute);
  EXPECT_EQ(summary->start, at(0));
  EXPECT_EQ(summary->end, at(60));
  EXPECT_EQ(summary->source,
            "live:" + std::to_string(at(0)) + ":org.mozilla.firefox");  // "live:" < "stored:"
  ASSERT_EQ(summary->representatives.size(), 2u);
  EXPECT_EQ(summary->representatives[0], (Rep{Rep::Kind::browser, "Firefox", 2}));
  EXPECT_EQ(summary->representatives[1], (Rep{Rep::Kind::app, "Terminal", 0}));
  EXPECT_EQ(historyThreadActivityLabel(*summary), "Browsing 2 different sites in Firefox and in Terminal");

  Block unnamed = block(5, 0, 5, "", "Reading", "wiki.example");
  unnamed.bundleID = " ";
  const auto named = summarizeHistoryThreadActivity({&unnamed});
  EXPECT_EQ(named->representatives[0].name, "wiki.example");
  EXPECT_EQ(summarizeHistoryThreadActivity({}), std::nullopt);
}

TEST(HistoryThreadSummaryLinesTest, ActivityLineFormsFollowTheRepresentatives) {
  auto label = [](std::string activity, std::vector<Rep> reps) {
    HistoryThreadActivitySummary s;
    s.activity = std::move(activity);
    s.representatives = std::move(reps);
    return historyThreadActivityLabel(s);
  };
  const Rep app{Rep::Kind::app, "Editor", 0};
  const Rep one{Rep::Kind::browser, "Firefox", 1};
  const Rep many{Rep::Kind::browser, "Chrome", 4};
  EXPECT_EQ(label("Coding", {}), "Coding");
  EXPECT_EQ(label("Coding", {app}), "Coding in Editor");
  EXPECT_EQ(label("Reading", {one}), "Reading across 1 site in Firefox");
  EXPECT_EQ(label("Reading", {many}), "Reading across 4 different sites in Chrome");
  EXPECT_EQ(label("Browsing", {one}), "Browsing 1 site in Firefox");
  EXPECT_EQ(label("Browsing", {many, app}), "Browsing 4 different sites in Chrome and in Editor");
  EXPECT_EQ(label("Browsing", {app, one}), "Browsing in Editor and across 1 site in Firefox");
  EXPECT_EQ(label("Coding", {app, many}), "Coding in Editor and across 4 different sites in Chrome");
  EXPECT_EQ(label("Coding", {app, app}), "Coding in Editor and Editor");
  EXPECT_EQ(label("Reading", {one, many}),
            "Reading across 1 site in Firefox and 4 different sites in Chrome");
  EXPECT_EQ(label("Reading", {many, one}),
            "Reading across 4 different sites in Chrome and 1 site in Firefox");
  EXPECT_EQ(label("Browsing", {many, many}),
            "Browsing 4 different sites in Chrome and 4 different sites in Chrome");
  // Data is never read as a format.
  EXPECT_EQ(label("Coding", {Rep{Rep::Kind::app, "%@ %lld %%", 0}}), "Coding in %@ %lld %%");
}

}  // namespace
}  // namespace orlune
