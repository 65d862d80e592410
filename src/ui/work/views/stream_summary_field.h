#pragma once

#include <QWidget>

#include "base/localization.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/stream_summary_editor.h"

class QPlainTextEdit;

namespace orlune {

class StreamInlineText;

// A stream's one-line summary that turns into a growing text editor in
// place: Return or leaving the field saves, Escape closes without a change.
// An empty summary offers the placeholder while editing is on, else shows
// nothing. Text is plain.
class StreamSummaryField : public QWidget {
  Q_OBJECT

 public:
  StreamSummaryField(LiveTheme& theme, const Localizer& localizer, std::int64_t streamID, const QString& text,
                     StreamEditing editing, QWidget* parent = nullptr);

  void setText(const QString& text);
  void setEditing(StreamEditing editing);

  StreamSummaryEditor& editor() { return editor_; }
  StreamInlineText* shownText() const { return shown_; }
  QPlainTextEdit* field() const { return field_; }

 Q_SIGNALS:
  void openChanged(bool open);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sync();
  void fitHeight();
  void close(bool save);

  LiveTheme& theme_;
  const Localizer& localizer_;
  StreamSummaryEditor editor_;
  QString text_;
  StreamInlineText* shown_;
  QPlainTextEdit* field_;
};

}  // namespace orlune
