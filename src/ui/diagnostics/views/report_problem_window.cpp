#include "ui/diagnostics/views/report_problem_window.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/components/views/window_accessibility.h"
#include "ui/diagnostics/report_problem_texts.h"
#include "ui/diagnostics/views/report_problem_view.h"

namespace orlune {

ReportProblemWindow::ReportProblemWindow(ReportProblemModel& model, LiveTheme& theme, Localizer localizer,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window) {
  const std::string title = localizer.text(report_problem_texts::kWindowTitle);
  setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  setAccessibleWindowRole(this, true);
  ReportProblemView::Options options;
  options.localizer = std::move(localizer);
  // The view closes its window as the close button would; once the window
  // is gone nothing happens.
  options.close = [window = QPointer<ReportProblemWindow>(this)] {
    if (window) window->close();
  };
  view_ = new ReportProblemView(model, theme, std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // The window is as large as the view, which says its own size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ReportProblemWindow::reveal() {
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = this->screen()) {
      QRect frame = geometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  show();
  raise();
  activateWindow();
}

}  // namespace orlune
