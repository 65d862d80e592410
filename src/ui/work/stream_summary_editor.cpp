#include "ui/work/stream_summary_editor.h"

#include <utility>

#include "base/unicode_text.h"

namespace orlune {

bool StreamSummaryEditor::beginEditing(const std::string& text) {
  if (!editing_.isEnabled || session_) return false;
  session_ = Session{text, text};
  return true;
}

void StreamSummaryEditor::setDraft(std::string draft) {
  if (session_) session_->draft = std::move(draft);
}

void StreamSummaryEditor::commit() {
  if (!session_) return;
  // Closed before the write is asked for, so the focus loss that closing
  // causes finds nothing left to save.
  const Session session = std::move(*session_);
  session_.reset();
  if (auto text = changedDraft(session.openedWith, session.draft); text && editing_.setSummary)
    editing_.setSummary(streamID_, std::move(*text));
}

std::optional<std::string> StreamSummaryEditor::changedDraft(std::string_view openedWith,
                                                             std::string_view draft) {
  if (trimWhitespaceAndNewlines(draft) == trimWhitespaceAndNewlines(openedWith)) return std::nullopt;
  return std::string(draft);
}

}  // namespace orlune
