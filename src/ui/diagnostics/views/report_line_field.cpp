#include "ui/diagnostics/views/report_line_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "ui/components/views/qt_paths.h"
#include "ui/diagnostics/report_problem_style.h"

namespace orlune {

namespace {

// A live field is a text field of the desktop's kind: the palette's text
// background inside a rounded hairline. A still one is only the hairline.
constexpr double kReportFieldRadius = 6;
constexpr double kReportStillFieldRadius = 4;
// The model has no limit: a contact pasted whole is kept whole.
constexpr int kReportFieldMaxLength = 1 << 20;

}  // namespace

ReportLineField::ReportLineField(LiveTheme& theme, bool still, QWidget* parent)
    : QWidget(parent), theme_(theme), still_(still), edit_(new QLineEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 1, 6, 1);
  layout->addWidget(edit_);
  edit_->setFrame(false);
  edit_->setMaxLength(kReportFieldMaxLength);
  edit_->installEventFilter(this);
  if (still_) {
    edit_->setReadOnly(true);
    edit_->setFocusPolicy(Qt::NoFocus);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  applyTheme();
}

void ReportLineField::applyTheme() {
  edit_->setFont(theme_.font(ReportProblemStyle::bodyStyle).font);
  QPalette palette = theme_.palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  edit_->setPalette(palette);
  update();
}

bool ReportLineField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void ReportLineField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  const double radius = still_ ? kReportStillFieldRadius : kReportFieldRadius;
  if (!still_)
    painter.fillPath(continuousRoundedRectPath(box, radius), theme_.palette().color(QPalette::Base));
  const double half = ReportProblemStyle::borderWidth / 2;
  painter.setPen(QPen(edit_->hasFocus() ? theme_.tint() : theme_.color(ReportProblemStyle::border),
                      ReportProblemStyle::borderWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(box.adjusted(half, half, -half, -half), radius - half));
}

}  // namespace orlune
