#include "ui/diagnostics/views/report_text_area.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/views/qt_paths.h"
#include "ui/diagnostics/report_problem_style.h"

namespace orlune {

ReportTextArea::ReportTextArea(LiveTheme& theme, Look look, QWidget* parent)
    : QWidget(parent), theme_(theme), look_(look), editor_(new QPlainTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  const int inset = static_cast<int>(look_.inset);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->addWidget(editor_);
  setMinimumHeight(static_cast<int>(look_.minimumHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  // The box's own minimum height rules, not the editor's.
  editor_->setMinimumSize(1, 1);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Behind the text shows the box's own fill.
  editor_->viewport()->setAutoFillBackground(false);
  editor_->setAutoFillBackground(false);
  if (look_.editable) {
    editor_->setTabChangesFocus(true);
  } else {
    editor_->setReadOnly(true);
    editor_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  if (look_.still) {
    editor_->setReadOnly(true);
    editor_->setTextInteractionFlags(Qt::NoTextInteraction);
    editor_->setFocusPolicy(Qt::NoFocus);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  editor_->installEventFilter(this);
  applyTheme();
}

void ReportTextArea::applyTheme() {
  editor_->setFont(theme_.font(ReportProblemStyle::bodyStyle).font);
  QPalette palette = theme_.palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text,
                   theme_.color(textRoleColor(TextRole::primary, theme_.appearance().increasedContrast)));
  editor_->setPalette(palette);
  update();
}

QSize ReportTextArea::sizeHint() const { return {QWidget::sizeHint().width(), minimumHeight()}; }

void ReportTextArea::setText(const QString& text) {
  if (editor_->toPlainText() != text) editor_->setPlainText(text);
}

bool ReportTextArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void ReportTextArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  painter.fillPath(continuousRoundedRectPath(box, ReportProblemStyle::cornerRadius),
                   theme_.color(look_.fill));
  // The border lies inside the box; an editor with the keyboard focus
  // shows it in the accent.
  const double half = ReportProblemStyle::borderWidth / 2;
  const bool focused = look_.editable && !look_.still && editor_->hasFocus();
  painter.setPen(QPen(focused ? theme_.tint() : theme_.color(ReportProblemStyle::border),
                      ReportProblemStyle::borderWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(box.adjusted(half, half, -half, -half),
                                             ReportProblemStyle::cornerRadius - half));
}

}  // namespace orlune
