#pragma once

#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/localization.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/stream_title_editor.h"

class QLabel;
class QLineEdit;
class QListWidget;

class QTimer;
class QToolButton;

namespace orlune {

class StreamInlineText;

// A stream's name that turns into a line editor in place: Return, the save
// control or leaving the field saves, Escape or the cancel control closes
// without a change. While the text differs from the name, the streams that
// match it drop down under the field as a list (the arrow keys move its
// highlight; screen readers hear a list with its selected entry), and
// choosing one, or saving another stream's name, asks "Merge this work
// with “…”?" in a dialog of our own before merging. A refused or failed
// save shows a red icon for 1.6 s. Names are plain text.
class StreamTitleField : public QWidget {
  Q_OBJECT

 public:
  // `overlay` holds the suggestion list above what follows the title.
  StreamTitleField(LiveTheme& theme, const Localizer& localizer, std::int64_t streamID, const QString& title,
                   StreamEditing editing, QWidget* overlay, QWidget* parent = nullptr);
  ~StreamTitleField() override;

  void setTitle(const QString& title);
  void setEditing(StreamEditing editing);

  StreamTitleEditor& editor() { return *editor_; }
  StreamInlineText* closedTitle() const { return closed_; }
  QLineEdit* field() const { return field_; }
  QToolButton* cancelControl() const { return cancel_; }
  QToolButton* saveControl() const { return save_; }
  QLabel* feedbackIcon() const { return feedback_; }
  QListWidget* suggestionList() const { return suggestions_; }
  QMessageBox* mergeConfirmation() const { return confirmation_; }

 Q_SIGNALS:
  void openChanged(bool open);
  // Anything of the editor changed (a rename or merge sent or answered).
  void stateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void sync();
  void placeSuggestions();
  void styleSuggestions();
  void showConfirmation();

  LiveTheme& theme_;
  const Localizer& localizer_;
  std::unique_ptr<StreamTitleEditor> editor_;
  StreamInlineText* closed_;
  QWidget* openRow_;
  QLineEdit* field_;
  QToolButton* cancel_;
  QToolButton* save_;
  QLabel* feedback_;
  QPointer<QListWidget> suggestions_;
  QPointer<QWidget> overlay_;
  QPointer<QMessageBox> confirmation_;
  QTimer* feedbackTimer_;
  int shownGeneration_ = 0;
  bool wasOpen_ = false;
  bool syncing_ = false;
};

}  // namespace orlune
