#include "ui/theme/theme_font_override.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <unordered_set>

#include "ui/theme/font_face_cache.h"
#include "ui/theme/fontconfig_face_source.h"

namespace orlune {
namespace {

// Families the test makes up, and how often each was asked for.
class FakeFaceSource final : public FontFaceSource {
 public:
  std::map<std::string, std::vector<FontFace>> families;
  mutable std::map<std::string, int> asked;

  std::vector<FontFace> faces(const std::string& family) const override {
    ++asked[family];
    const auto found = families.find(family);
    return found == families.end() ? std::vector<FontFace>{} : found->second;
  }
};

FontFace face(std::string name, double weight, double width, bool mono = false) {
  return FontFace{std::move(name), weight, width, mono, "Family", "Style"};
}

struct FontOverrideFixture : ::testing::Test {
  std::shared_ptr<FakeFaceSource> source = std::make_shared<FakeFaceSource>();
  FontFaceCache cache{source};

  FontChoice choose(const ThemeFontOverride& o, FontWeight weight, bool monospacedVariant = false) {
    return overrideFontChoice(monospacedVariant, o, 13, weight, cache);
  }
};

TEST(FontWeightTest, ShiftsAlongTheLadderAndClampsAtItsEnds) {
  using W = FontWeight;
  struct Row {
    W weight;
    int shift;
    W expected;
  };
  const Row rows[] = {
      {W::regular, 2, W::semibold},     {W::semibold, 2, W::heavy},     {W::bold, 2, W::black},
      {W::regular, -2, W::thin},        {W::medium, 0, W::medium},      {W::ultraLight, -1, W::ultraLight},
      {W::regular, -10, W::ultraLight}, {W::black, -10, W::ultraLight}, {W::regular, 10, W::black},
      {W::ultraLight, 10, W::black},
  };
  for (const auto& row : rows) EXPECT_EQ(shiftedFontWeight(row.weight, row.shift), row.expected);
}

TEST(FontWeightTest, ATraitBetweenTwoEntriesGoesToTheNearerOneOrTheLighterOnATie) {
  EXPECT_EQ(nearestFontWeight(0.1), FontWeight::regular);
  EXPECT_EQ(nearestFontWeight(0.2), FontWeight::medium);
  EXPECT_EQ(nearestFontWeight(0.35), FontWeight::semibold);  // halfway between semibold and bold
  EXPECT_EQ(nearestFontWeight(-2), FontWeight::ultraLight);
  EXPECT_DOUBLE_EQ(shiftedFontWeightTrait(0.1, 0), 0.1);
  EXPECT_DOUBLE_EQ(shiftedFontWeightTrait(0.1, 1), fontWeightTrait(FontWeight::medium));
}

TEST_F(FontOverrideFixture, InstalledFamilyPicksTheFaceNearestInWeightWithWidthCountingTenfold) {
  source->families["Serifa"] = {face("Serifa-Regular", 0, 0), face("Serifa-Bold", 0.4, 0),
                                face("Serifa-Condensed", 0, -0.2),
                                face("Serifa-SemiboldCondensed", 0.3, -0.2)};
  const ThemeFontOverride plain{std::string("Serifa"), FontWidth::standard, 0};
  EXPECT_EQ(choose(plain, FontWeight::regular).face->postScriptName, "Serifa-Regular");
  EXPECT_EQ(choose(plain, FontWeight::bold).face->postScriptName, "Serifa-Bold");
  // Semibold (0.3) is 0.1 from bold and 0.3 from regular.
  EXPECT_EQ(choose(plain, FontWeight::semibold).face->postScriptName, "Serifa-Bold");
  ThemeFontOverride condensed = plain;
  condensed.width = FontWidth::condensed;
  // Width 0.2 off weighs 2.0: a condensed face of the wrong weight wins.
  EXPECT_EQ(choose(condensed, FontWeight::bold).face->postScriptName, "Serifa-SemiboldCondensed");
  EXPECT_EQ(choose(condensed, FontWeight::regular).face->postScriptName, "Serifa-Condensed");
  // The shift moves the target before scoring: regular + 2 is semibold.
  ThemeFontOverride shifted = condensed;
  shifted.weightShift = 2;
  EXPECT_EQ(choose(shifted, FontWeight::regular).face->postScriptName, "Serifa-SemiboldCondensed");
  EXPECT_EQ(choose(shifted, FontWeight::regular).weight, FontWeight::semibold);
}

TEST_F(FontOverrideFixture, OnATieTheFaceListedFirstWins) {
  source->families["Twin"] = {face("Twin-A", 0.2, 0), face("Twin-B", 0.2, 0), face("Twin-C", 0.5, 0)};
  EXPECT_EQ(choose({std::string("Twin"), FontWidth::standard, 0}, FontWeight::medium).face->postScriptName,
            "Twin-A");
  // Equally far on either side of the target: still the first listed.
  source->families["Tie"] = {face("Tie-Heavy", 0.1, 0), face("Tie-Light", -0.1, 0)};
  EXPECT_EQ(choose({std::string("Tie"), FontWidth::standard, 0}, FontWeight::regular).face->postScriptName,
            "Tie-Heavy");
}

TEST_F(FontOverrideFixture, UnknownFamilyFallsBackToTheSystemFontAtTheShiftedWeight) {
  const ThemeFontOverride o{std::string("No Such Family"), FontWidth::condensed, 2};
  const FontChoice choice = choose(o, FontWeight::regular);
  EXPECT_EQ(choice.face, std::nullopt);
  EXPECT_EQ(choice.design, SystemFontDesign::standard);
  EXPECT_EQ(choice.weight, FontWeight::semibold);
  EXPECT_FALSE(isMonospacedOverride(o, cache));
}

TEST_F(FontOverrideFixture, MonospacedVariantsKeepAMonospacedFace) {
  source->families["Typewriter"] = {face("Typewriter-Regular", 0, 0, true),
                                    face("Typewriter-Wide", 0, 0.2, false)};
  source->families["Proportional"] = {face("Proportional-Regular", 0, 0, false),
                                      face("Proportional-Mono", 0, 0, true)};
  const ThemeFontOverride typewriter{std::string("Typewriter"), FontWidth::standard, 0};
  EXPECT_TRUE(isMonospacedOverride(typewriter, cache));
  EXPECT_EQ(choose(typewriter, FontWeight::regular, true).face->postScriptName, "Typewriter-Regular");
  // Only the first face decides whether a family is monospaced.
  const ThemeFontOverride proportional{std::string("Proportional"), FontWidth::standard, 1};
  EXPECT_FALSE(isMonospacedOverride(proportional, cache));
  const FontChoice mono = choose(proportional, FontWeight::regular, true);
  EXPECT_EQ(mono.face, std::nullopt);
  EXPECT_EQ(mono.design, SystemFontDesign::monospaced);
  EXPECT_EQ(mono.weight, FontWeight::medium);
  // Under sfPro the monospaced system font is used; under sfMono its own.
  EXPECT_EQ(choose({SystemFontFace::sfPro, FontWidth::condensed, 0}, FontWeight::bold, true).design,
            SystemFontDesign::monospaced);
  EXPECT_EQ(choose({SystemFontFace::sfPro, FontWidth::condensed, 0}, FontWeight::bold, true).width,
            FontWidth::standard);
  EXPECT_TRUE(isMonospacedOverride({SystemFontFace::sfMono, FontWidth::standard, 0}, cache));
}

TEST_F(FontOverrideFixture, SystemFacesChooseTheirDesignAndOnlySfProTakesAWidth) {
  struct Row {
    SystemFontFace face;
    SystemFontDesign design;
    FontWidth width;
  };
  const Row rows[] = {
      {SystemFontFace::sfPro, SystemFontDesign::standard, FontWidth::condensed},
      {SystemFontFace::sfProRounded, SystemFontDesign::rounded, FontWidth::standard},
      {SystemFontFace::sfMono, SystemFontDesign::monospaced, FontWidth::standard},
      {SystemFontFace::newYork, SystemFontDesign::serif, FontWidth::standard},
  };
  for (const auto& row : rows) {
    const FontChoice choice = choose({row.face, FontWidth::condensed, -10}, FontWeight::semibold);
    EXPECT_EQ(choice.design, row.design);
    EXPECT_EQ(choice.width, row.width);
    EXPECT_EQ(choice.weight, FontWeight::ultraLight);
    EXPECT_EQ(choice.pixelSize, 13);
  }
  // Without an override: monospaced wins over editorial.
  EXPECT_EQ(systemFontChoice(true, true, 12, FontWeight::bold).design, SystemFontDesign::monospaced);
  EXPECT_EQ(systemFontChoice(false, true, 12, FontWeight::bold).design, SystemFontDesign::serif);
}

TEST_F(FontOverrideFixture, EachFamilyIsAskedForOnce) {
  source->families["Once"] = {face("Once-Regular", 0, 0)};
  const ThemeFontOverride o{std::string("Once"), FontWidth::standard, 0};
  for (int i = 0; i < 5; ++i) choose(o, FontWeight::regular);
  choose({std::string("Missing"), FontWidth::standard, 0}, FontWeight::regular);
  choose({std::string("Missing"), FontWidth::standard, 0}, FontWeight::bold);
  EXPECT_EQ(source->asked["Once"], 1);
  EXPECT_EQ(source->asked["Missing"], 1);
}

TEST(ThemeFontOverrideTest, EqualityHashingAndRawValues) {
  const ThemeFontOverride a{std::string("Serifa"), FontWidth::condensed, 1};
  EXPECT_EQ(a, (ThemeFontOverride{std::string("Serifa"), FontWidth::condensed, 1}));
  EXPECT_NE(a, (ThemeFontOverride{std::string("Serifa"), FontWidth::condensed, 2}));
  EXPECT_NE(a, (ThemeFontOverride{std::string("serifa"), FontWidth::condensed, 1}));
  EXPECT_NE((ThemeFontOverride{SystemFontFace::sfPro}), (ThemeFontOverride{std::string("sfPro")}));
  EXPECT_EQ(hashValue(a), hashValue(ThemeFontOverride{std::string("Serifa"), FontWidth::condensed, 1}));
  std::unordered_set<ThemeFontOverride> set{a, {SystemFontFace::sfPro}, {std::string("sfPro")}};
  EXPECT_EQ(set.size(), 3u);
  for (const FontWidth width : kAllFontWidths)
    EXPECT_EQ(fontWidthFromRawValue(fontWidthRawValue(width)), width);
  for (const SystemFontFace f : kAllSystemFontFaces) {
    EXPECT_EQ(systemFontFaceFromRawValue(systemFontFaceRawValue(f)), f);
  }
  EXPECT_EQ(systemFontFaceRawValue(SystemFontFace::newYork), "newYork");
  EXPECT_DOUBLE_EQ(fontWidthTrait(FontWidth::compressed), -0.4);
  EXPECT_DOUBLE_EQ(fontWidthTrait(FontWidth::expanded), 0.2);
}

TEST(FontconfigFaceSourceTest, TraitScalesOfFontconfigWeightsAndWidths) {
  struct Row {
    double fc, trait;
  };
  for (const Row row :
       {Row{0, -0.8}, Row{40, -0.6}, Row{50, -0.4}, Row{80, 0}, Row{100, 0.23}, Row{180, 0.3}, Row{200, 0.4},
        Row{205, 0.56}, Row{210, 0.62}, Row{215, 0.62}, Row{65, -0.2}, Row{-5, -0.8}, Row{300, 0.62}}) {
    EXPECT_NEAR(fontconfigWeightTrait(row.fc), row.trait, 1e-9) << row.fc;
  }
  for (const Row row : {Row{50, -0.4}, Row{75, -0.2}, Row{87.5, -0.1}, Row{100, 0}, Row{125, 0.2},
                        Row{200, 0.4}, Row{30, -0.4}}) {
    EXPECT_NEAR(fontconfigWidthTrait(row.fc), row.trait, 1e-9) << row.fc;
  }
}

// The DejaVu families every build machine has (fonts-dejavu-core).
TEST(FontconfigFaceSourceTest, InstalledFamiliesListTheirUprightFaces) {
  const FontconfigFaceSource source;
  const auto sans = source.faces("DejaVu Sans");
  if (sans.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  bool hasBold = false;
  for (const auto& f : sans) {
    EXPECT_EQ(f.style.find("Oblique"), std::string::npos) << f.style;
    EXPECT_FALSE(f.postScriptName.empty());
    EXPECT_FALSE(f.isMonospaced);
    if (f.postScriptName == "DejaVuSans-Bold") {
      hasBold = true;
      EXPECT_DOUBLE_EQ(f.weight, 0.4);
      EXPECT_DOUBLE_EQ(f.width, 0);
    }
  }
  EXPECT_TRUE(hasBold);
  const auto mono = source.faces("DejaVu Sans Mono");
  ASSERT_FALSE(mono.empty());
  EXPECT_TRUE(mono.front().isMonospaced);
  EXPECT_TRUE(source.faces("No Such Family Anywhere").empty());
  EXPECT_TRUE(source.faces("").empty());

  FontFaceCache cache(std::make_shared<FontconfigFaceSource>());
  const FontChoice bold = overrideFontChoice(false, {std::string("DejaVu Sans"), FontWidth::standard, 2}, 13,
                                             FontWeight::medium, cache);
  ASSERT_TRUE(bold.face.has_value());
  EXPECT_EQ(bold.face->postScriptName, "DejaVuSans-Bold");  // medium + 2 = bold
}

}  // namespace
}  // namespace orlune
