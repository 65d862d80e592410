#include "ui/settings/views/designation_menu.h"

#include <QStringList>

#include "ui/settings/designation_choice.h"

namespace orlune {

namespace {

QStringList designationLabels(const Localizer& localizer) {
  QStringList labels;
  for (const DesignationChoice choice : allDesignationChoices()) {
    labels.append(QString::fromStdString(localizer.text(designationChoiceLabel(choice))));
  }
  return labels;
}

int choiceIndex(std::optional<Designation> selection) {
  return static_cast<int>(designationChoiceFor(selection));
}

}  // namespace

DesignationMenu::DesignationMenu(LiveTheme& theme, const Localizer& localizer,
                                 std::optional<Designation> selection, QWidget* parent)
    : ControlPill(theme, designationLabels(localizer), choiceIndex(selection), parent) {
  setReportsRepeatedChoice(true);
  connect(this, &ControlPill::chosen, this, [this](int index) {
    const auto& choices = allDesignationChoices();
    if (index < 0 || index >= static_cast<int>(choices.size())) return;
    Q_EMIT designationChosen(designationFor(choices[static_cast<std::size_t>(index)]));
  });
}

std::optional<Designation> DesignationMenu::selection() const {
  const auto& choices = allDesignationChoices();
  const int index = selected();
  if (index < 0 || index >= static_cast<int>(choices.size())) return std::nullopt;
  return designationFor(choices[static_cast<std::size_t>(index)]);
}

void DesignationMenu::setSelection(std::optional<Designation> selection) {
  setSelected(choiceIndex(selection));
}

}  // namespace orlune
