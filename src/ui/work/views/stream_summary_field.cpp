#include "ui/work/views/stream_summary_field.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "ui/theme/typography.h"
#include "ui/work/stream_detail_texts.h"
#include "ui/work/views/stream_inline_text.h"

namespace orlune {

StreamSummaryField::StreamSummaryField(LiveTheme& theme, const Localizer& localizer, std::int64_t streamID,
                                       const QString& text, StreamEditing editing, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      editor_(streamID, std::move(editing)),
      text_(text),
      shown_(new StreamInlineText(theme, typography::body, {ThemeColor::mutedInk, 1.0}, 0, this)),
      field_(new QPlainTextEdit(this)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(shown_);
  stack->addWidget(field_);
  shown_->setPlaceholder(QString::fromStdString(localizer.text(kStreamAddDescription)));
  // The field is read by what it edits: the stream's description.
  field_->setAccessibleName(QString::fromStdString(localizer.text(kStreamAddDescription)));
  connect(shown_, &QAbstractButton::clicked, this, [this] {
    if (editor_.beginEditing(text_.toStdString())) {
      field_->setPlainText(text_);
      field_->moveCursor(QTextCursor::End);
      sync();
      field_->setFocus(Qt::OtherFocusReason);
    }
  });
  field_->setFont(theme.font(typography::body).font);
  field_->setTabChangesFocus(true);
  field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  field_->installEventFilter(this);
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    editor_.setDraft(field_->toPlainText().toStdString());
    fitHeight();
  });
  sync();
}

void StreamSummaryField::setText(const QString& text) {
  text_ = text;
  sync();
}

void StreamSummaryField::setEditing(StreamEditing editing) {
  editor_.setEditing(std::move(editing));
  sync();
}

void StreamSummaryField::sync() {
  const bool open = editor_.isOpen();
  shown_->setShownText(text_);
  // Without editing an empty summary offers nothing to open.
  shown_->setPlaceholder(editor_.isEnabled() ? QString::fromStdString(localizer_.text(kStreamAddDescription))
                                             : QString());
  shown_->setEnabled(editor_.isEnabled());
  shown_->setVisible(!open && !shown_->drawnText().isEmpty());
  // The keyboard goes back to the summary before the field goes (see the
  // title field).
  if (!open && field_->hasFocus() && shown_->isVisible() && shown_->isEnabled())
    shown_->setFocus(Qt::OtherFocusReason);
  field_->setVisible(open);
  if (open) fitHeight();
  Q_EMIT openChanged(open);
}

void StreamSummaryField::fitHeight() {
  // The field grows with its text: no scrolling inside it.
  const QFontMetrics metrics(field_->font());
  const int lines = std::max(1, field_->document()->lineCount() > 0
                                    ? static_cast<int>(std::ceil(field_->document()->size().height()))
                                    : 1);
  const int height = lines * metrics.lineSpacing() +
                     2 * static_cast<int>(field_->document()->documentMargin()) + 2 * field_->frameWidth();
  field_->setFixedHeight(height);
}

void StreamSummaryField::close(bool save) {
  if (!editor_.isOpen()) return;
  if (save) {
    editor_.commit();
  } else {
    editor_.cancel();
  }
  const bool hadFocus = field_->hasFocus();
  sync();
  if (hadFocus) shown_->setFocus(Qt::OtherFocusReason);
}

bool StreamSummaryField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!key->isAutoRepeat()) close(true);
        return true;  // never a line break
      }
      if (key->key() == Qt::Key_Escape) {
        close(false);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
          reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        close(true);
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orlune
