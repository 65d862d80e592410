#pragma once

#include <QLabel>
#include <QWidget>

#include "base/localization.h"
#include "ui/shell/views/indeterminate_spinner.h"

namespace orlune {

// The start-up window's content while launch catches up on the history: a
// turning progress indicator over "Catching up on your history", centred on
// the content colour.
class HistoryStartupView final : public QWidget {
 public:
  explicit HistoryStartupView(const Localizer& localizer = Localizer(), QWidget* parent = nullptr);
  IndeterminateSpinner& spinner() { return *spinner_; }
  QLabel& text() { return *text_; }

 private:
  IndeterminateSpinner* spinner_;
  QLabel* text_;
};

}  // namespace orlune
