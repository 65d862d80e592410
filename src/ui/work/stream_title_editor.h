#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/stream_editor.h"
#include "ui/work/stream_editing.h"

namespace orlune {

enum class TitleSaveFeedback { saved, failed };
enum class SuggestionKey { up, down };

// Where an arrow key moves the suggestion highlight in a list of `count`
// suggestions: through the list and off either end to none; from none, down
// goes to the first and up to the last. Not handled (and unchanged) with no
// suggestions.
struct SuggestionHighlightMove {
  std::optional<std::size_t> highlighted;
  bool handled = false;
  bool operator==(const SuggestionHighlightMove&) const = default;
};
SuggestionHighlightMove moveSuggestionHighlight(SuggestionKey key, std::size_t count,
                                                std::optional<std::size_t> highlighted);

// The most suggestions shown as rows; the rest are counted in one line.
inline constexpr std::size_t kMostSuggestionRows = 5;

// The in-place editor of a stream's name, without its widgets: renaming,
// the merge suggestions and their highlight, the merge confirmation and
// the saved or failed feedback.
//
// The editor is open exactly while draft() is present. It sends at most
// one rename or merge at a time (a second commit waits until the first has
// answered, even across closing and reopening), merges only after
// confirmMerge() while a merge is pending, writes nothing when the name is
// left as it was, and a merge that fails reopens the editor with failed
// feedback. Main thread only; answers arriving after the editor is gone
// are dropped.
class StreamTitleEditor {
 public:
  struct Hooks {
    std::function<void()> changed;     // any state below changed
    std::function<void()> focusField;  // put the keyboard focus in the field
  };

  StreamTitleEditor(std::int64_t streamID, std::string title, StreamEditing editing, Hooks hooks = {});
  ~StreamTitleEditor();
  StreamTitleEditor(const StreamTitleEditor&) = delete;
  StreamTitleEditor& operator=(const StreamTitleEditor&) = delete;

  // ---- Inputs from the host.
  void setTitle(std::string title);
  void setEditing(StreamEditing editing);

  // ---- What the user does.
  // Opens with the name and asks for the merge candidates; false (nothing
  // happens) with editing off or already open.
  bool beginEditing();
  void setDraft(std::string text);  // typing; clears the highlight
  bool moveHighlight(SuggestionKey key);
  void commit(bool fromReturn);
  void focusChanged(bool focused);
  // The pointer went down on one of the editor's own controls, so the focus
  // loss it causes must not save.
  void pressControl();
  void chooseSuggestion(std::size_t index);
  void cancelMerge();  // "Cancel" or the dialog dismissed
  void confirmMerge();
  void endEditing();  // Escape or the cancel control
  // The feedback timer of `generation` ran out.
  void expireFeedback(int generation);

  // ---- State.
  std::int64_t streamID() const { return streamID_; }
  const std::string& title() const { return title_; }
  bool isEnabled() const { return editing_.isEnabled; }
  const std::optional<std::string>& draft() const { return draft_; }
  bool isOpen() const { return draft_.has_value(); }
  const std::optional<std::size_t>& highlighted() const { return highlighted_; }
  const std::optional<StreamEditor::Candidate>& pendingMerge() const { return pendingMerge_; }
  const std::optional<TitleSaveFeedback>& feedback() const { return feedback_; }
  int feedbackGeneration() const { return feedbackGeneration_; }
  bool pressedEditorControl() const { return pressedEditorControl_; }
  bool commitInFlight() const { return commitInFlight_; }
  // A rename or merge has been sent and not answered yet.
  bool requestInFlight() const { return requestInFlight_; }
  bool hasCandidates() const { return candidatesLoaded_; }

  // The merge destinations matching the draft, best first: none while
  // closed or while the draft is exactly the name.
  const std::vector<StreamEditor::Candidate>& suggestions() const;

 private:
  void changed() const;
  void focusField() const;
  void showFeedback(TitleSaveFeedback outcome);
  void loadCandidates();
  void renameAnswered(const std::string& name, bool stored);
  void mergeAnswered(const std::string& draft, bool merged);

  std::int64_t streamID_;
  std::string title_;
  StreamEditing editing_;
  Hooks hooks_;

  std::optional<std::string> draft_;
  StreamEditor::CandidateIndex candidates_;
  bool candidatesLoaded_ = false;
  std::optional<StreamEditor::Candidate> pendingMerge_;
  std::optional<std::size_t> highlighted_;
  std::optional<TitleSaveFeedback> feedback_;
  int feedbackGeneration_ = 0;
  bool pressedEditorControl_ = false;
  bool commitInFlight_ = false;
  bool requestInFlight_ = false;
  std::uint64_t session_ = 0;

  mutable std::optional<std::string> suggestionsFor_;
  mutable std::vector<StreamEditor::Candidate> suggestions_;
  std::shared_ptr<StreamTitleEditor*> self_;
};

}  // namespace orlune
