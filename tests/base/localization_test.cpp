#include "base/localization.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

constexpr LocalizedString kWorked{"today.worked", "You worked %lld minutes on %@.",
                                  "Minutes worked and the thing worked on"};
constexpr LocalizedString kPlain{"today.title", "Today", "Page title"};

TEST(LocalizationTest, PlacesArgumentsSequentiallyAndByPosition) {
  struct Case {
    std::string format;
    std::vector<FormatArgument> arguments;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"%lld of %@", {std::int64_t{3}, std::string("x")}, "3 of x"},
      {"%2$@ then %1$lld, again %2$@", {std::int64_t{-5}, std::string("y")}, "y then -5, again y"},
      {"100%% %@", {std::string("done")}, "100% done"},
      {"%d and %ld", {std::int64_t{1}, std::int64_t{9'223'372'036'854'775'807}}, "1 and 9223372036854775807"},
      {"no placeholders", {}, "no placeholders"},
      {"%@", {}, std::nullopt},                                    // too few
      {"%@", {std::string("a"), std::string("b")}, std::nullopt},  // one unused
      {"%lld", {std::string("7")}, std::nullopt},                  // wrong kind
      {"%@", {std::int64_t{7}}, std::nullopt},
      {"%3$@", {std::string("a")}, std::nullopt},
      {"%s", {std::string("a")}, std::nullopt},  // not ours
      {"50%", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeFormatArguments(c.format, c.arguments), c.expected) << c.format;
  }
}

TEST(LocalizationTest, DataIsNeverReadAsAFormat) {
  const Localizer localizer;
  EXPECT_EQ(localizer.format(kWorked, {std::int64_t{5}, std::string("%@ %lld %1$@ %%")}),
            "You worked 5 minutes on %@ %lld %1$@ %%.");
}

TEST(LocalizationTest, TranslationsAndFallback) {
  Localizer localizer;
  EXPECT_EQ(localizer.text(kPlain), "Today");
  localizer.addTranslation("today.title", "Heute");
  localizer.addTranslation("today.worked", "Zu %2$@: %1$lld Minuten.");
  EXPECT_EQ(localizer.text(kPlain), "Heute");
  EXPECT_EQ(localizer.format(kWorked, {std::int64_t{12}, std::string("Plan")}), "Zu Plan: 12 Minuten.");
  // A translation whose placeholders do not fit falls back to the English default.
  localizer.addTranslation("today.worked", "%@ %@ Minuten");
  EXPECT_EQ(localizer.format(kWorked, {std::int64_t{12}, std::string("Plan")}),
            "You worked 12 minutes on Plan.");
  // Catalogue files: string members only.
  EXPECT_EQ(localizer.addTranslationsFromJson(R"({"today.title":"Aujourd'hui","n":3,"x":"y"})"), 2u);
  EXPECT_EQ(localizer.text(kPlain), "Aujourd'hui");
  EXPECT_EQ(localizer.addTranslationsFromJson("[\"not an object\"]"), 0u);
  EXPECT_EQ(localizer.addTranslationsFromJson("{broken"), 0u);
  // A default that does not fit its arguments is shown as it stands.
  EXPECT_EQ(Localizer().format(kWorked, {}), "You worked %lld minutes on %@.");
}

}  // namespace
}  // namespace orlune
