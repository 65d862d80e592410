#pragma once

#include <QWidget>

#include "base/localization.h"
#include "diagnostics/report_problem_model.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

class ReportProblemView;

// The report window: titled, closable, 520 × 580, holding the report
// view over the run's one model. Closing only hides it, so everything in
// it is there at the next showing; closing leaves the model alone.
class ReportProblemWindow : public QWidget {
  Q_OBJECT

 public:
  ReportProblemWindow(ReportProblemModel& model, LiveTheme& theme, Localizer localizer = Localizer{},
                      QWidget* parent = nullptr);

  // Shows the window in front, centred on its screen the first time.
  void reveal();
  ReportProblemView& view() { return *view_; }

 private:
  ReportProblemView* view_;
  bool placed_ = false;
};

}  // namespace orlune
