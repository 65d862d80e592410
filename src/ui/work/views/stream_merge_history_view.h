#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/stream_merge_history_notes.h"

class QPushButton;
class QVBoxLayout;

namespace orlune {

// The "Merge History" section of a stream's page: each merge with the
// other stream's name and the day, "Undone" once undone, and an Undo for
// the one merge that can be undone, disabled while any undo runs on the
// page. Nothing at all, not even its heading, without merges.
class StreamMergeHistoryView : public QWidget {
  Q_OBJECT

 public:
  StreamMergeHistoryView(LiveTheme& theme, const Localizer& localizer,
                         std::function<void(const StreamMergeHistoryEntry&)> undo, QWidget* parent = nullptr);

  void setData(const std::vector<StreamMergeHistoryEntry>& history,
               const std::map<std::string, StreamSummary>& everyStream, const StreamMergeHistoryNotes& notes,
               bool editingEnabled, bool undoEnabled);

  // The Undo buttons shown, in entry order.
  const std::vector<QPushButton*>& undoButtons() const { return undoButtons_; }
  QStringList lineTexts() const;

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
  std::function<void(const StreamMergeHistoryEntry&)> undo_;
  QVBoxLayout* entries_;
  std::vector<QPushButton*> undoButtons_;
};

}  // namespace orlune
