#include <gtest/gtest.h>

#include <cmath>

#include "ui/settings/settings_slider.h"
#include "ui/shell/navigation_rail_model.h"
#include "ui/shell/settings_section.h"

namespace orlune {
namespace {

TEST(SettingsSectionsTest, TheRailListsTheNineSectionsInLabelOrder) {
  std::vector<std::string> labels;
  for (const auto& section : railSettingsSections()) labels.push_back(section.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Appearance", "Categories", "Data", "Goals", "Notifications",
                                              "Permissions", "Personal and work", "Privacy", "Recording"}));
}

TEST(SettingsSectionsTest, AStoredValueGivesItsSectionAndAnythingElseRecording) {
  struct Case {
    std::optional<std::string> stored;
    SettingsSection::Body body;
  };
  const Case cases[] = {
      {"personalAndWork", SettingsSection::Body::personalAndWork},
      {"appearance", SettingsSection::Body::appearance},
      {"personal", SettingsSection::Body::recording},
      {"Privacy", SettingsSection::Body::recording},
      {" privacy", SettingsSection::Body::recording},
      {"", SettingsSection::Body::recording},
      {std::nullopt, SettingsSection::Body::recording},
  };
  for (const auto& c : cases) {
    const SettingsSection section = SettingsSection::fromStoredValue(c.stored);
    EXPECT_EQ(section.body, c.body) << c.stored.value_or("<none>");
    EXPECT_EQ(section.label, settingsSectionLabel(c.body));
  }
}

TEST(SettingsSliderTest, TheValueTextDropsTheFractionAndAddsTheSuffix) {
  const Localizer localizer;
  struct Case {
    double value;
    std::string_view suffix;
    std::string text;
  };
  const Case cases[] = {{7.9, "m", "7m"},         {20, "s", "20s"},           {1, "m", "1m"},
                        {30, "m", "30m"},         {1234567, "s", "1234567s"}, {-0.5, "m", "0m"},
                        {std::nan(""), "s", "0s"}};
  for (const auto& c : cases) EXPECT_EQ(sliderValueText(localizer, c.value, c.suffix), c.text) << c.value;
}

TEST(SettingsSliderTest, TheThresholdSlidersOfferTheirSteps) {
  EXPECT_EQ(sliderValueCount(kAwayAfterSlider), 30);
  EXPECT_EQ(sliderValueCount(kIgnoreSwitchesSlider), 12);
  std::vector<double> seconds;
  for (int i = 0; i < sliderValueCount(kIgnoreSwitchesSlider); ++i) {
    seconds.push_back(sliderValueAt(kIgnoreSwitchesSlider, i));
  }
  EXPECT_EQ(seconds, (std::vector<double>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
  struct Case {
    SettingsSliderSpec spec;
    double value;
    int index;
  };
  const Case cases[] = {{kIgnoreSwitchesSlider, 20, 3},  {kIgnoreSwitchesSlider, 22, 3},
                        {kIgnoreSwitchesSlider, 0, 0},   {kIgnoreSwitchesSlider, 500, 11},
                        {kAwayAfterSlider, 30, 29},      {kAwayAfterSlider, 1, 0},
                        {kAwayAfterSlider, INFINITY, 0}, {kAwayAfterSlider, 5.4, 4}};
  for (const auto& c : cases) EXPECT_EQ(sliderIndexOf(c.spec, c.value), c.index) << c.value;
}

}  // namespace
}  // namespace orlune
