#include "ui/work/views/stream_title_field.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/theme/typography.h"
#include "ui/work/stream_detail_texts.h"
#include "ui/work/views/stream_inline_text.h"
#include "ui/work/views/stream_page_qt_text.h"

namespace orlune {

namespace {

constexpr int kFeedbackMs = 1600;

}  // namespace

StreamTitleField::StreamTitleField(LiveTheme& theme, const Localizer& localizer, std::int64_t streamID,
                                   const QString& title, StreamEditing editing, QWidget* overlay,
                                   QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      closed_(new StreamInlineText(theme, typography::title2, {ThemeColor::foreground, 1.0}, 2, this)),
      openRow_(new QWidget(this)),
      field_(new QLineEdit(openRow_)),
      cancel_(new QToolButton(openRow_)),
      save_(new QToolButton(openRow_)),
      feedback_(new QLabel(openRow_)),
      suggestions_(new QListWidget(overlay ? overlay : this)),
      overlay_(overlay ? overlay : this),
      feedbackTimer_(new QTimer(this)) {
  QPointer<StreamTitleField> self(this);
  StreamTitleEditor::Hooks hooks;
  hooks.changed = [self] {
    if (self) self->sync();
  };
  hooks.focusField = [self] {
    QTimer::singleShot(0, self, [self] {
      if (self && self->field_->isVisible()) self->field_->setFocus(Qt::OtherFocusReason);
    });
  };
  editor_ = std::make_unique<StreamTitleEditor>(streamID, title.toStdString(), std::move(editing), hooks);

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(closed_);
  stack->addWidget(openRow_);
  closed_->setShownText(title);
  connect(closed_, &QAbstractButton::clicked, this, [this] { editor_->beginEditing(); });

  auto* row = new QHBoxLayout(openRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(field_, 1);
  row->addWidget(cancel_);
  row->addWidget(save_);
  row->addWidget(feedback_);
  field_->setFont(theme.font(typography::title2).font);
  field_->setFrame(true);
  field_->setAccessibleName(closed_->text());
  field_->installEventFilter(this);
  openRow_->installEventFilter(this);
  // Typed, pasted or set through accessibility (an on-screen keyboard,
  // dictation): every change is the user's.
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!syncing_) editor_->setDraft(text.toStdString());
  });
  const QColor muted = theme.color({ThemeColor::mutedInk, 1.0});
  for (auto [button, glyph, text] : {std::tuple{cancel_, IconGlyph::x, kTitleCancelEditing},
                                     std::tuple{save_, IconGlyph::check, kTitleSave}}) {
    button->setIcon(QIcon(theme.qt().icon(glyph, muted, 14, devicePixelRatioF())));
    button->setIconSize({14, 14});
    button->setAutoRaise(true);
    // The controls never take the focus, so reaching them never leaves the
    // field; they are noted as pressed all the same.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(streamQt(localizer.text(text)));
    button->setToolTip(streamQt(localizer.text(text)).toHtmlEscaped());
    makePlainPointing(button);
    button->installEventFilter(this);
  }
  connect(cancel_, &QToolButton::clicked, this, [this] { editor_->endEditing(); });
  connect(save_, &QToolButton::clicked, this, [this] { editor_->commit(false); });
  feedback_->setFixedSize(16, 16);
  feedback_->hide();

  suggestions_->setObjectName(QStringLiteral("streamTitleSuggestions"));
  suggestions_->setAccessibleName(streamQt(localizer.text(kTitleSuggestions)));
  suggestions_->setFocusPolicy(Qt::NoFocus);
  suggestions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  suggestions_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  suggestions_->setTextElideMode(Qt::ElideRight);
  suggestions_->setFont(theme.font(typography::bodyEditorial).font);
  suggestions_->viewport()->installEventFilter(this);
  suggestions_->hide();
  connect(suggestions_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int index = suggestions_->row(item);
    if (index >= 0 && index < static_cast<int>(kMostSuggestionRows)) editor_->chooseSuggestion(index);
  });

  feedbackTimer_->setSingleShot(true);
  connect(feedbackTimer_, &QTimer::timeout, this,
          [this] { editor_->expireFeedback(editor_->feedbackGeneration()); });
  connect(&theme_, &LiveTheme::changed, this, [this] { sync(); });
  sync();
}

StreamTitleField::~StreamTitleField() {
  if (confirmation_) confirmation_->deleteLater();
  for (QObject* watched :
       {static_cast<QObject*>(field_), static_cast<QObject*>(cancel_), static_cast<QObject*>(save_)})
    watched->removeEventFilter(this);
  // The list lives on the overlay, which may be going away as well.
  if (suggestions_) {
    suggestions_->viewport()->removeEventFilter(this);
    if (suggestions_->parent() != this) delete suggestions_.data();
  }
}

void StreamTitleField::setTitle(const QString& title) {
  closed_->setShownText(title);
  field_->setAccessibleName(closed_->drawnText());
  editor_->setTitle(title.toStdString());
}

void StreamTitleField::setEditing(StreamEditing editing) { editor_->setEditing(std::move(editing)); }

void StreamTitleField::sync() {
  syncing_ = true;
  const bool open = editor_->isOpen();
  closed_->setEnabled(editor_->isEnabled());
  closed_->setVisible(!open);
  // Closing with the keyboard in the field: the keyboard goes back to the
  // name before the field goes. Hidden first, the field would hand focus on
  // to the next control, and a screen reader would follow it there.
  if (!open && field_->hasFocus() && closed_->isEnabled()) closed_->setFocus(Qt::OtherFocusReason);
  openRow_->setVisible(open);
  if (open && field_->text().toStdString() != *editor_->draft()) field_->setText(streamQt(*editor_->draft()));

  // Feedback: the icon in the open row, for 1.6 s after the latest outcome.
  if (const auto& feedback = editor_->feedback()) {
    const bool saved = *feedback == TitleSaveFeedback::saved;
    const QColor ink = theme_.color({saved ? ThemeColor::green : ThemeColor::red, 1.0});
    feedback_->setPixmap(
        theme_.qt().icon(saved ? IconGlyph::circleCheck : IconGlyph::circleX, ink, 16, devicePixelRatioF()));
    feedback_->setAccessibleName(streamQt(localizer_.text(saved ? kTitleSaved : kTitleNotSaved)));
    feedback_->setToolTip(feedback_->accessibleName());
    feedback_->show();
  } else {
    feedback_->hide();
  }
  const bool newOutcome = editor_->feedbackGeneration() != shownGeneration_;
  if (newOutcome) {
    shownGeneration_ = editor_->feedbackGeneration();
    feedbackTimer_->start(kFeedbackMs);
  }

  // Suggestions: at most five rows and the count of the rest.
  const auto& list = editor_->suggestions();
  suggestions_->clear();
  if (open && !list.empty()) {
    const std::size_t rows = std::min(list.size(), kMostSuggestionRows);
    for (std::size_t i = 0; i < rows; ++i) suggestions_->addItem(streamQt(list[i].name));
    if (list.size() > rows) {
      auto* more = new QListWidgetItem(streamQt(localizer_.format(
          kTitleSuggestionsMore, {FormatArgument(static_cast<std::int64_t>(list.size() - rows))})));
      more->setFlags(Qt::ItemIsEnabled);
      more->setForeground(theme_.color({ThemeColor::mutedInk, 1.0}));
      more->setFont(theme_.font(typography::caption).font);
      suggestions_->addItem(more);
    }
    const auto highlighted = editor_->highlighted();
    if (highlighted && *highlighted < rows) {
      suggestions_->setCurrentRow(static_cast<int>(*highlighted));
    } else {
      suggestions_->setCurrentRow(-1);
      suggestions_->clearSelection();
    }
    styleSuggestions();
    suggestions_->show();
    suggestions_->raise();
    placeSuggestions();
    // Once the open row has its place, the list follows it.
    QTimer::singleShot(0, this, [self = QPointer<StreamTitleField>(this)] {
      if (self && self->suggestions_ && self->suggestions_->isVisible()) self->placeSuggestions();
    });
  } else {
    suggestions_->hide();
  }
  syncing_ = false;

  if (editor_->pendingMerge() && !confirmation_) showConfirmation();
  if (!editor_->pendingMerge() && confirmation_) {
    confirmation_->hide();
    confirmation_->deleteLater();
    confirmation_ = nullptr;
  }
  if (open != wasOpen_) {
    wasOpen_ = open;
    updateGeometry();
    Q_EMIT openChanged(open);
    if (!open && field_->hasFocus()) closed_->setFocus(Qt::OtherFocusReason);
  }
  // The outcome of a save is said, where the keyboard now is, once the
  // page's own changes after the save have reached the screen reader.
  if (newOutcome && editor_->feedback()) announceToScreenReaderSoon(this, feedback_->accessibleName());
  Q_EMIT stateChanged();
}

void StreamTitleField::styleSuggestions() {
  const auto css = [](const QColor& color) { return color.name(QColor::HexArgb); };
  suggestions_->setStyleSheet(
      QStringLiteral(
          "QListWidget { background: %1; border: 1px solid %2; border-radius: 10px; padding: 2px 0; }"
          "QListWidget::item { color: %3; padding: 3px 6px; border: none; }"
          "QListWidget::item:selected { background: %4; color: %3; }")
          .arg(css(theme_.color({ThemeColor::contentFill, 1.0})),
               css(theme_.color({ThemeColor::selectionFill, 1.0})),
               css(theme_.color({ThemeColor::foreground, 1.0})),
               css(theme_.color({ThemeColor::selectionFill, 0.11}))));
}

void StreamTitleField::placeSuggestions() {
  if (!overlay_) return;
  const QPoint topLeft = field_->mapTo(overlay_, QPoint(0, field_->height() + 2));
  int height = 4;
  for (int i = 0; i < suggestions_->count(); ++i) height += suggestions_->sizeHintForRow(i);
  suggestions_->setGeometry(topLeft.x() - 6, topLeft.y(), field_->width() + 12, height);
}

void StreamTitleField::showConfirmation() {
  const auto& pending = *editor_->pendingMerge();
  auto* box = new QMessageBox(window());
  box->setTextFormat(Qt::PlainText);
  box->setIcon(QMessageBox::Question);
  box->setWindowTitle(streamQt(localizer_.text(kTitleMerge)));
  box->setText(streamQt(localizer_.format(kTitleMergeQuestion, {FormatArgument(pending.name)})));
  box->setInformativeText(streamQt(localizer_.text(kTitleMergeMessage)));
  QPushButton* merge = box->addButton(streamQt(localizer_.text(kTitleMerge)), QMessageBox::AcceptRole);
  QPushButton* cancel = box->addButton(streamQt(localizer_.text(kTitleMergeCancel)), QMessageBox::RejectRole);
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  box->setWindowModality(Qt::WindowModal);
  confirmation_ = box;
  QPointer<StreamTitleField> self(this);
  connect(box, &QMessageBox::finished, this, [self, box, merge] {
    if (!self) return;
    const bool merging = box->clickedButton() == merge;
    if (self->confirmation_ == box) self->confirmation_ = nullptr;
    box->deleteLater();
    if (merging) {
      self->editor_->confirmMerge();
    } else {
      self->editor_->cancelMerge();
    }
  });
  box->open();
}

bool StreamTitleField::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == field_ || watched == openRow_ || watched == this) &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize) && suggestions_ &&
      suggestions_->isVisible())
    placeSuggestions();
  if (watched == field_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
          case Qt::Key_Up:
          case Qt::Key_Down:
            return editor_->moveHighlight(key->key() == Qt::Key_Up ? SuggestionKey::up : SuggestionKey::down);
          case Qt::Key_Return:
          case Qt::Key_Enter:
            if (!key->isAutoRepeat()) editor_->commit(true);
            return true;
          case Qt::Key_Escape:
            editor_->endEditing();
            return true;
          default:
            return false;
        }
      }
      case QEvent::FocusIn:
        editor_->focusChanged(true);
        return false;
      case QEvent::FocusOut:
        // A window switch or a menu is not leaving the field.
        if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
            reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && editor_->isOpen() &&
            !confirmation_)
          editor_->focusChanged(false);
        return false;
      default:
        return false;
    }
  }
  if ((watched == cancel_ || watched == save_ || (suggestions_ && watched == suggestions_->viewport())) &&
      event->type() == QEvent::MouseButtonPress) {
    editor_->pressControl();
  }
  return QWidget::eventFilter(watched, event);
}

void StreamTitleField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (suggestions_->isVisible()) placeSuggestions();
}

void StreamTitleField::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (suggestions_->isVisible()) placeSuggestions();
}

}  // namespace orlune
