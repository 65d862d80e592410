#include "model/day/localized_template.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/day/stable_hash.h"

namespace orlune {
namespace {

const std::string kTemplateOpen = "\xEE\x80\x80";   // U+E000
const std::string kTemplateClose = "\xEE\x80\x81";  // U+E001

using TextTemplate = LocalizedTemplate<std::string>;

// Pieces written compactly: text as T(...), values as V(...).
std::string describeTemplatePieces(const std::vector<TextTemplate::Piece>& pieces) {
  std::string out;
  for (const auto& piece : pieces) {
    if (const auto* text = std::get_if<TextTemplate::Text>(&piece)) {
      out += "T(" + text->text + ")";
    } else {
      out += "V(" + std::get<std::string>(piece) + ")";
    }
  }
  return out;
}

TEST(LocalizedTemplate, PlaceholdersAreNumberedInOrderOfRegistration) {
  TextTemplate t;
  EXPECT_EQ(t.placeholder("a"), kTemplateOpen + "0" + kTemplateClose);
  EXPECT_EQ(t.placeholder("a"), kTemplateOpen + "1" + kTemplateClose);  // the same value twice: two entries
  EXPECT_EQ(t.values().size(), 2u);
}

TEST(LocalizedTemplate, PiecesOfLocalizedTexts) {
  TextTemplate t;
  const std::string m0 = t.placeholder("first");
  const std::string m1 = t.placeholder("second");
  struct Case {
    std::string localized;
    std::string pieces;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"No markers at all.", "T(No markers at all.)"},
      {"A " + m0 + " and " + m1 + ".", "T(A )V(first)T( and )V(second)T(.)"},
      {m1 + " before " + m0, "V(second)T( before )V(first)"},  // a translation that moves them
      {m0 + m1, "V(first)V(second)"},
      {m0 + " and again " + m0, "V(first)T( and again )V(first)"},
      {"x" + kTemplateOpen + "7" + kTemplateClose + "y",
       "T(x)T(" + kTemplateOpen + ")T(7" + kTemplateClose + "y)"},  // out of range
      {kTemplateOpen + "1 and no close", "T(" + kTemplateOpen + ")T(1 and no close)"},
      {kTemplateOpen + kTemplateClose + "z",
       "T(" + kTemplateOpen + ")T(" + kTemplateClose + "z)"},  // nothing between
      {kTemplateOpen + "-1" + kTemplateClose, "T(" + kTemplateOpen + ")T(-1" + kTemplateClose + ")"},
      {kTemplateOpen + "+1" + kTemplateClose, "V(second)"},  // a sign is allowed
      {kTemplateOpen + "-0" + kTemplateClose, "V(first)"},
      {kTemplateOpen + "1a" + kTemplateClose, "T(" + kTemplateOpen + ")T(1a" + kTemplateClose + ")"},
      {kTemplateOpen + " 1" + kTemplateClose, "T(" + kTemplateOpen + ")T( 1" + kTemplateClose + ")"},
      {kTemplateOpen + "99999999999999999999" + kTemplateClose,
       "T(" + kTemplateOpen + ")T(99999999999999999999" + kTemplateClose + ")"},
      {"end " + kTemplateOpen, "T(end )T(" + kTemplateOpen + ")"},
      {kTemplateOpen + kTemplateOpen + "0" + kTemplateClose, "T(" + kTemplateOpen + ")V(first)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describeTemplatePieces(t.pieces(c.localized)), c.pieces) << c.localized;
  EXPECT_EQ(t.text(m1 + ", " + m0), "second, first");
}

TEST(LocalizedTemplate, SegmentsKeepEachValuesEmphasisWhereverTheTranslationPutsThem) {
  SegmentTemplate t;
  const SummaryIcon icon{std::nullopt, "Editor", std::nullopt, "com.editor"};
  const SummarySegments thing{{"Essay (20m)", SummaryEmphasis::accent, std::nullopt, icon}};
  const SummarySegments category{{"Writing", SummaryEmphasis::category, "Writing", std::nullopt},
                                 {" (60%)", SummaryEmphasis::accent, std::nullopt, std::nullopt}};
  const std::string m0 = t.placeholder(thing);
  const std::string m1 = t.placeholder(category);
  const std::string m2 = t.placeholder({});
  const auto segments = t.segments("Zu " + m1 + m2 + ": " + m0);
  const SummarySegments expected{SummarySegment::plain("Zu "), category[0], category[1],
                                 SummarySegment::plain(": "), thing[0]};
  EXPECT_EQ(segments, expected);
  EXPECT_EQ(t.segments("Plain."), (SummarySegments{SummarySegment::plain("Plain.")}));
  EXPECT_TRUE(t.segments("").empty());
}

TEST(SummarySegmentJson, EncodesPresentFieldsAndDecodesStrictly) {
  const SummarySegment plain = SummarySegment::plain("Hi");
  EXPECT_EQ(nlohmann::json(plain), nlohmann::json::parse(R"({"text":"Hi","emphasis":"none"})"));
  const SummarySegment full{"Essay (20m)", SummaryEmphasis::accent, "Writing",
                            SummaryIcon{"/usr/bin/ed", "Ed", "x.example", "ed"}};
  EXPECT_EQ(nlohmann::json(full).get<SummarySegment>(), full);
  const SummarySegment category{"Writing", SummaryEmphasis::category, "Writing", std::nullopt};
  EXPECT_EQ(nlohmann::json(category),
            nlohmann::json::parse(R"({"text":"Writing","emphasis":"category","category":"Writing"})"));

  const auto read =
      nlohmann::json::parse(R"({"text":"a","emphasis":"accent","category":null,"icon":null,"x":2})")
          .get<SummarySegment>();
  EXPECT_EQ(read, (SummarySegment{"a", SummaryEmphasis::accent, std::nullopt, std::nullopt}));
  for (const char* bad : {R"({"emphasis":"none"})", R"({"text":"a"})", R"({"text":"a","emphasis":"bold"})",
                          R"({"text":"a","emphasis":"None"})", R"({"text":1,"emphasis":"none"})",
                          R"({"text":"a","emphasis":"none","icon":{"appName":"A"}})", R"([])"}) {
    EXPECT_THROW((void)nlohmann::json::parse(bad).get<SummarySegment>(), nlohmann::json::exception) << bad;
  }
  // One bad segment fails the whole list.
  EXPECT_THROW((void)nlohmann::json::parse(R"([{"text":"a","emphasis":"none"},{"text":"b","emphasis":"x"}])")
                   .get<SummarySegments>(),
               nlohmann::json::exception);
  for (auto emphasis : {SummaryEmphasis::none, SummaryEmphasis::accent, SummaryEmphasis::category}) {
    EXPECT_EQ(summaryEmphasisFromRawValue(summaryEmphasisRawValue(emphasis)), emphasis);
  }
}

TEST(StableHash, IsSixtyFourBitFnv1aOfTheUtf8Bytes) {
  const std::vector<std::pair<std::string, std::uint64_t>> cases{
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
      {"\xC3\xA9", 0x0ac21707b7181e01ULL},  // "é": its two bytes
  };
  for (const auto& [text, hash] : cases) EXPECT_EQ(stableHash(text), hash) << text;
  static_assert(stableHash("") == 0xcbf29ce484222325ULL);
}

}  // namespace
}  // namespace orlune
