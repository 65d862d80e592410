#include "ui/settings/designation_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace orlune {
namespace {

TEST(DesignationChoiceTest, MapsToAndFromTheStoredDesignation) {
  struct Case {
    std::optional<Designation> stored;
    DesignationChoice choice;
    std::string_view raw;
    std::string_view label;
  };
  const Case cases[] = {
      {std::nullopt, DesignationChoice::automatic, "automatic", "Automatic"},
      {Designation::work, DesignationChoice::work, "work", "Work"},
      {Designation::personal, DesignationChoice::personal, "personal", "Personal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.raw));
    EXPECT_EQ(designationChoiceFor(c.stored), c.choice);
    EXPECT_EQ(designationFor(c.choice), c.stored);
    EXPECT_EQ(designationChoiceRawValue(c.choice), c.raw);
    EXPECT_EQ(designationChoiceFromRawValue(c.raw), c.choice);
    EXPECT_EQ(Localizer{}.text(designationChoiceLabel(c.choice)), c.label);
  }
  EXPECT_EQ(allDesignationChoices(),
            (std::array{DesignationChoice::automatic, DesignationChoice::work, DesignationChoice::personal}));
}

TEST(DesignationChoiceTest, OnlyTheExactRawValuesGiveAChoice) {
  for (const std::string_view raw : {"", "Work", "auto", " work", "personal "}) {
    EXPECT_EQ(designationChoiceFromRawValue(raw), std::nullopt) << raw;
  }
}

TEST(DesignationChoiceTest, LabelsAreLookedUpByTheirEnglishText) {
  Localizer localizer;
  localizer.addTranslation("Personal", "Privat");
  EXPECT_EQ(localizer.text(designationChoiceLabel(DesignationChoice::personal)), "Privat");
  EXPECT_EQ(localizer.text(designationChoiceLabel(DesignationChoice::work)), "Work");
}

}  // namespace
}  // namespace orlune
