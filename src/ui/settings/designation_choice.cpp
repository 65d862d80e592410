#include "ui/settings/designation_choice.h"

namespace orlune {

namespace {

constexpr LocalizedString kAutomatic{"Automatic", "Automatic",
                                     "Personal and work settings: the item counts as its category says"};
constexpr LocalizedString kWork{"Work", "Work", "Personal and work settings: the item always counts as work"};
constexpr LocalizedString kPersonal{"Personal", "Personal",
                                    "Personal and work settings: the item always counts as personal"};

}  // namespace

const std::array<DesignationChoice, 3>& allDesignationChoices() {
  static constexpr std::array<DesignationChoice, 3> kAll{
      DesignationChoice::automatic, DesignationChoice::work, DesignationChoice::personal};
  return kAll;
}

std::string_view designationChoiceRawValue(DesignationChoice choice) {
  switch (choice) {
    case DesignationChoice::automatic:
      return "automatic";
    case DesignationChoice::work:
      return "work";
    case DesignationChoice::personal:
      return "personal";
  }
  return "automatic";
}

std::optional<DesignationChoice> designationChoiceFromRawValue(std::string_view raw) {
  for (const DesignationChoice choice : allDesignationChoices()) {
    if (designationChoiceRawValue(choice) == raw) return choice;
  }
  return std::nullopt;
}

const LocalizedString& designationChoiceLabel(DesignationChoice choice) {
  switch (choice) {
    case DesignationChoice::automatic:
      return kAutomatic;
    case DesignationChoice::work:
      return kWork;
    case DesignationChoice::personal:
      return kPersonal;
  }
  return kAutomatic;
}

DesignationChoice designationChoiceFor(std::optional<Designation> designation) {
  if (!designation) return DesignationChoice::automatic;
  return *designation == Designation::work ? DesignationChoice::work : DesignationChoice::personal;
}

std::optional<Designation> designationFor(DesignationChoice choice) {
  switch (choice) {
    case DesignationChoice::automatic:
      return std::nullopt;
    case DesignationChoice::work:
      return Designation::work;
    case DesignationChoice::personal:
      return Designation::personal;
  }
  return std::nullopt;
}

}  // namespace orlune
