#include "ui/history/chronology/history_episode_phrasing.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

SummarySegment accent(std::string text) {
  return SummarySegment{std::move(text), SummaryEmphasis::accent, std::nullopt, std::nullopt};
}

TEST(HistoryEpisodePhrasingTest, SeedsPickTheVariants) {
  const struct {
    std::size_t names;
    bool dominant;
    std::uint64_t seed;
    const char* text;
  } cases[] = {
      {1, false, 0, "Worked on %@, with %@ the largest share."},
      {1, false, 1, "Time on %@, with %@ out in front."},
      {1, false, 2, "Focused on %@, with %@ leading the mix."},
      {1, false, 5, "Time on %@, with %@ leading the mix."},
      {2, false, UINT64_MAX, "Across %@ and %@, with %@ leading the mix."},
      {2, false, 1, "Moved between %@ and %@, with %@ out in front."},
      {1, true, 3, "Spent time on %@, with %@ making up most of the session."},
      {2, true, 2, "Split between %@ and %@, with %@ accounting for most of the stretch."},
      {0, false, 4, "Across this stretch, the activity mix was led by %@."},
      {0, true, 3, "%@ made up most of this stretch."},
      {0, true, UINT64_MAX, "%@ made up most of this stretch."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryEpisodePhrasing::templateText(c.names, c.dominant, c.seed), c.text) << c.seed;
  }
}

TEST(HistoryEpisodePhrasingTest, SentencesAreSegmentsWithAccentedNamesAndAPlainActivity) {
  EXPECT_EQ(HistoryEpisodePhrasing::sentence({"Launch plan"}, "Code review", false, 0),
            (SummarySegments{SummarySegment::plain("Worked on "), accent("Launch plan"),
                             SummarySegment::plain(", with "), SummarySegment::plain("code review"),
                             SummarySegment::plain(" the largest share.")}));
  EXPECT_EQ(HistoryEpisodePhrasing::sentence({}, "Code review", false, 4),
            (SummarySegments{SummarySegment::plain("Across this stretch, the activity mix was led by "),
                             SummarySegment::plain("code review"), SummarySegment::plain(".")}));
  EXPECT_EQ(HistoryEpisodePhrasing::sentence({}, "Code review", true, 3),
            (SummarySegments{SummarySegment::plain("Code review"),
                             SummarySegment::plain(" made up most of this stretch.")}));
  EXPECT_EQ(HistoryEpisodePhrasing::sentence({}, "Messaging", true, 3).front(),
            SummarySegment::plain("Messaging"));
  const auto three = HistoryEpisodePhrasing::sentence({"A", "B", "C"}, "Coding", true, 0);
  EXPECT_EQ(three, (SummarySegments{SummarySegment::plain("Worked across "), accent("A"),
                                    SummarySegment::plain(" and "), accent("B"),
                                    SummarySegment::plain(", with "), SummarySegment::plain("coding"),
                                    SummarySegment::plain(" carrying most of the time.")}));
}

TEST(HistoryEpisodePhrasingTest, DataIsNeverReadAsAMarkerOrAFormat) {
  const std::string markerLike =
      "\xEE\x80\x80"
      "1\xEE\x80\x81 %@ %lld";
  const auto segments = HistoryEpisodePhrasing::sentence({markerLike}, "Coding", true, 0);
  ASSERT_EQ(segments.size(), 5u);
  EXPECT_EQ(segments[1], accent(markerLike));
  EXPECT_EQ(segments[3], SummarySegment::plain("coding"));

  // A translation may reorder the values.
  Localizer localizer;
  localizer.addTranslation("Worked on %@, with %@ carrying most of the time.", "%2$@ dominated %1$@.");
  EXPECT_EQ(HistoryEpisodePhrasing::sentence({"Roadmap"}, "Coding", true, 0, localizer),
            (SummarySegments{SummarySegment::plain("coding"), SummarySegment::plain(" dominated "),
                             accent("Roadmap"), SummarySegment::plain(".")}));
}

TEST(HistoryEpisodePhrasingTest, AMarkerOfNoValueInATranslationStaysText) {
  Localizer localizer;
  localizer.addTranslation("Worked on %@, with %@ carrying most of the time.",
                           "%1$@ \xEE\x80\x80"
                           "7\xEE\x80\x81 %2$@");
  EXPECT_EQ(HistoryEpisodePhrasing::sentence({"Roadmap"}, "Coding", true, 0, localizer),
            (SummarySegments{accent("Roadmap"),
                             SummarySegment::plain(" \xEE\x80\x80"
                                                   "7\xEE\x80\x81 "),
                             SummarySegment::plain("coding")}));
}

TEST(HistoryEpisodePhrasingTest, LongNamesAreCutAtFortyOneCharacters) {
  const std::string forty(40, 'a');
  const std::string fortyOne(41, 'b');
  EXPECT_EQ(HistoryEpisodePhrasing::shortenedName(forty), forty);
  EXPECT_EQ(HistoryEpisodePhrasing::shortenedName(fortyOne), std::string(39, 'b') + "\xE2\x80\xA6");
  const std::string spaced = std::string(38, 'c') + " tail";
  EXPECT_EQ(HistoryEpisodePhrasing::shortenedName(spaced), std::string(38, 'c') + "\xE2\x80\xA6");
  // Characters are grapheme clusters: 41 flags are cut to 39.
  std::string flags;
  for (int i = 0; i < 41; ++i) flags += "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  std::string kept;
  for (int i = 0; i < 39; ++i) kept += "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  EXPECT_EQ(HistoryEpisodePhrasing::shortenedName(flags), kept + "\xE2\x80\xA6");
  std::string fortyFlags;
  for (int i = 0; i < 40; ++i) fortyFlags += "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  EXPECT_EQ(HistoryEpisodePhrasing::shortenedName(fortyFlags), fortyFlags);
}

}  // namespace
}  // namespace orlune
