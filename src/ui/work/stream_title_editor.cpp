#include "ui/work/stream_title_editor.h"

#include <utility>

#include "base/unicode_text.h"
#include "model/streams/non_empty_trimmed.h"

namespace orlune {

SuggestionHighlightMove moveSuggestionHighlight(SuggestionKey key, std::size_t count,
                                                std::optional<std::size_t> highlighted) {
  if (count < 1) return {highlighted, false};
  if (!highlighted) return {key == SuggestionKey::down ? 0 : count - 1, true};
  if (key == SuggestionKey::down) {
    if (*highlighted + 1 < count) return {*highlighted + 1, true};
    return {std::nullopt, true};
  }
  if (*highlighted >= 1 && *highlighted - 1 < count) return {*highlighted - 1, true};
  return {std::nullopt, true};
}

StreamTitleEditor::StreamTitleEditor(std::int64_t streamID, std::string title, StreamEditing editing,
                                     Hooks hooks)
    : streamID_(streamID),
      title_(std::move(title)),
      editing_(std::move(editing)),
      hooks_(std::move(hooks)),
      self_(std::make_shared<StreamTitleEditor*>(this)) {}

StreamTitleEditor::~StreamTitleEditor() { *self_ = nullptr; }

void StreamTitleEditor::changed() const {
  if (hooks_.changed) hooks_.changed();
}

void StreamTitleEditor::focusField() const {
  if (hooks_.focusField) hooks_.focusField();
}

void StreamTitleEditor::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void StreamTitleEditor::setEditing(StreamEditing editing) {
  editing_ = std::move(editing);
  changed();
}

bool StreamTitleEditor::beginEditing() {
  if (!editing_.isEnabled || draft_) return false;
  draft_ = title_;
  highlighted_.reset();
  pressedEditorControl_ = false;
  ++session_;
  loadCandidates();
  changed();
  focusField();
  return true;
}

void StreamTitleEditor::loadCandidates() {
  if (candidatesLoaded_ || !editing_.candidates) return;
  const std::weak_ptr<StreamTitleEditor*> weak = self_;
  const std::uint64_t session = session_;
  editing_.candidates(streamID_, [weak, session](StreamEditing::Candidates candidates) {
    const auto self = weak.lock();
    if (!self || !*self) return;
    StreamTitleEditor& editor = **self;
    if (editor.session_ != session || !editor.draft_) return;
    editor.candidates_ = StreamEditor::CandidateIndex(std::move(candidates));
    editor.candidatesLoaded_ = true;
    editor.suggestionsFor_.reset();
    editor.highlighted_.reset();
    editor.changed();
  });
}

void StreamTitleEditor::setDraft(std::string text) {
  if (!draft_) return;
  draft_ = std::move(text);
  highlighted_.reset();
  changed();
}

bool StreamTitleEditor::moveHighlight(SuggestionKey key) {
  const auto move = moveSuggestionHighlight(key, suggestions().size(), highlighted_);
  if (!move.handled) return false;
  highlighted_ = move.highlighted;
  changed();
  return true;
}

const std::vector<StreamEditor::Candidate>& StreamTitleEditor::suggestions() const {
  static const std::vector<StreamEditor::Candidate> kNone;
  if (!draft_ || *draft_ == title_) return kNone;
  if (suggestionsFor_ != draft_) {
    suggestions_ = candidates_.rank(*draft_);
    suggestionsFor_ = draft_;
  }
  return suggestions_;
}

void StreamTitleEditor::commit(bool fromReturn) {
  // Whatever pressed a control has done its work once a commit runs.
  pressedEditorControl_ = false;
  if (highlighted_) {
    const auto& list = suggestions();
    if (*highlighted_ < list.size()) {
      pendingMerge_ = list[*highlighted_];
      changed();
      return;
    }
  }
  if (!draft_ || commitInFlight_ || requestInFlight_) return;
  const auto name = nonEmptyTrimmed(*draft_);
  if (!name) {
    showFeedback(TitleSaveFeedback::failed);
    if (fromReturn) focusField();
    return;
  }
  // Leaving the name as it was writes nothing, so no pin freezes it.
  if (*name == trimWhitespaceAndNewlines(title_)) {
    endEditing();
    return;
  }
  if (auto match = StreamEditor::exactCandidate(*name, candidates_.candidates())) {
    pendingMerge_ = std::move(*match);
    changed();
    return;
  }
  commitInFlight_ = true;
  requestInFlight_ = true;
  changed();
  const std::weak_ptr<StreamTitleEditor*> weak = self_;
  editing_.rename(streamID_, *name, [weak, name = *name](bool stored) {
    const auto self = weak.lock();
    if (self && *self) (*self)->renameAnswered(name, stored);
  });
}

void StreamTitleEditor::renameAnswered(const std::string& name, bool stored) {
  requestInFlight_ = false;
  if (stored) {
    endEditing();
    showFeedback(TitleSaveFeedback::saved);
    return;
  }
  commitInFlight_ = false;
  showFeedback(TitleSaveFeedback::failed);
  const bool reopened = !draft_;
  draft_ = name;
  if (reopened) {
    ++session_;
    loadCandidates();
  }
  changed();
  focusField();
}

void StreamTitleEditor::focusChanged(bool focused) {
  if (focused) {
    if (pressedEditorControl_) {
      pressedEditorControl_ = false;
      changed();
    }
    return;
  }
  if (!pressedEditorControl_ && !pendingMerge_) commit(false);
}

void StreamTitleEditor::pressControl() {
  if (!draft_) return;
  pressedEditorControl_ = true;
}

void StreamTitleEditor::chooseSuggestion(std::size_t index) {
  const auto& list = suggestions();
  if (index >= list.size()) return;
  pendingMerge_ = list[index];
  changed();
}

void StreamTitleEditor::cancelMerge() {
  if (!pendingMerge_) return;
  pendingMerge_.reset();
  pressedEditorControl_ = false;
  changed();
  focusField();
}

void StreamTitleEditor::confirmMerge() {
  if (!pendingMerge_) return;
  const std::int64_t destination = pendingMerge_->id;
  pendingMerge_.reset();
  if (!draft_ || requestInFlight_) {
    changed();
    return;
  }
  commitInFlight_ = true;
  requestInFlight_ = true;
  changed();
  const std::weak_ptr<StreamTitleEditor*> weak = self_;
  editing_.merge(streamID_, destination, [weak, draft = *draft_](bool merged) {
    const auto self = weak.lock();
    if (self && *self) (*self)->mergeAnswered(draft, merged);
  });
}

void StreamTitleEditor::mergeAnswered(const std::string& draft, bool merged) {
  requestInFlight_ = false;
  if (merged) {
    endEditing();
    return;
  }
  commitInFlight_ = false;
  showFeedback(TitleSaveFeedback::failed);
  if (!draft_) {
    draft_ = draft;
    ++session_;
    loadCandidates();
  }
  changed();
  focusField();
}

void StreamTitleEditor::endEditing() {
  draft_.reset();
  pendingMerge_.reset();  // no confirmation outlives its editor
  candidates_ = StreamEditor::CandidateIndex();
  candidatesLoaded_ = false;
  suggestionsFor_.reset();
  suggestions_.clear();
  highlighted_.reset();
  pressedEditorControl_ = false;
  commitInFlight_ = false;
  ++session_;
  changed();
}

void StreamTitleEditor::showFeedback(TitleSaveFeedback outcome) {
  feedback_ = outcome;
  ++feedbackGeneration_;
  changed();
}

void StreamTitleEditor::expireFeedback(int generation) {
  if (generation != feedbackGeneration_ || !feedback_) return;
  feedback_.reset();
  changed();
}

}  // namespace orlune
