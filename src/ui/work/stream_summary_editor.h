#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/work/stream_editing.h"

namespace orlune {

// The in-place editor of a stream's one-line summary, without its widget.
// Open exactly while session() is present. A save sends the draft only
// when it differs from the opening text beyond white space at its ends,
// and closes the editor; Return followed by the focus loss it causes saves
// once. Main thread only.
class StreamSummaryEditor {
 public:
  struct Session {
    std::string openedWith;
    std::string draft;
    bool operator==(const Session&) const = default;
  };

  StreamSummaryEditor(std::int64_t streamID, StreamEditing editing)
      : streamID_(streamID), editing_(std::move(editing)) {}

  void setEditing(StreamEditing editing) { editing_ = std::move(editing); }
  bool isEnabled() const { return editing_.isEnabled; }

  // Opens with `text`; false (nothing happens) with editing off or already open.
  bool beginEditing(const std::string& text);
  void setDraft(std::string draft);
  // Saves when changed and closes; nothing when closed.
  void commit();
  void cancel() { session_.reset(); }

  const std::optional<Session>& session() const { return session_; }
  bool isOpen() const { return session_.has_value(); }

  // The draft to send, untrimmed, when its trimmed text differs from the
  // trimmed opening text; none otherwise.
  static std::optional<std::string> changedDraft(std::string_view openedWith, std::string_view draft);

 private:
  std::int64_t streamID_;
  StreamEditing editing_;
  std::optional<Session> session_;
};

}  // namespace orlune
