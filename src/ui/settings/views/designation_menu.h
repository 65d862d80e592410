#pragma once

#include <QString>
#include <optional>

#include "base/localization.h"
#include "model/streams/designation.h"
#include "ui/components/views/control_pill.h"

namespace orlune {

// The pill that says whether an item counts as work: Automatic, Work or
// Personal, showing the stored designation (none is Automatic). Every
// choice is announced, also the one already shown, so a caller can store
// it again; the pill keeps showing the choice until the caller's state
// says otherwise through setSelection.
class DesignationMenu : public ControlPill {
  Q_OBJECT

 public:
  DesignationMenu(LiveTheme& theme, const Localizer& localizer, std::optional<Designation> selection,
                  QWidget* parent = nullptr);

  std::optional<Designation> selection() const;
  // Shows the stored designation without announcing it.
  void setSelection(std::optional<Designation> selection);

 Q_SIGNALS:
  // The user chose an entry: the designation to store, none for Automatic.
  void designationChosen(std::optional<orlune::Designation> designation);
};

}  // namespace orlune
