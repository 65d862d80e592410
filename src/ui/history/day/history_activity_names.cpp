#include "ui/history/day/history_activity_names.h"

#include <array>

#include "base/unicode_text.h"

namespace orlune {

namespace {

struct ActivityNameRow {
  std::string_view name;
  std::string_view key;
  std::string_view inSentenceKey;
  std::string_view inSentenceDefault;
};

constexpr std::string_view kPlainComment = "History activity name, shown on its own or opening a sentence";
constexpr std::string_view kInSentenceComment = "History activity name inside a sentence, after other words";

constexpr std::array<ActivityNameRow, 29> kActivityNames{{
    {"Meetings", "history.activity.meetings", "history.activity.meetings.inSentence", "meetings"},
    {"Video meeting", "history.activity.videoMeeting", "history.activity.videoMeeting.inSentence",
     "video meeting"},
    {"Coding", "history.activity.coding", "history.activity.coding.inSentence", "coding"},
    {"Code review", "history.activity.codeReview", "history.activity.codeReview.inSentence", "code review"},
    {"Terminal", "history.activity.terminal", "history.activity.terminal.inSentence", "terminal"},
    {"Designing", "history.activity.designing", "history.activity.designing.inSentence", "designing"},
    {"Planning", "history.activity.planning", "history.activity.planning.inSentence", "planning"},
    {"Writing", "history.activity.writing", "history.activity.writing.inSentence", "writing"},
    {"Reading", "history.activity.reading", "history.activity.reading.inSentence", "reading"},
    {"Searching", "history.activity.searching", "history.activity.searching.inSentence", "searching"},
    {"Browsing", "history.activity.browsing", "history.activity.browsing.inSentence", "browsing"},
    {"Chatting", "history.activity.chatting", "history.activity.chatting.inSentence", "chatting"},
    {"1:1 chat", "history.activity.oneToOneChat", "history.activity.oneToOneChat.inSentence", "1:1 chat"},
    {"Group chat", "history.activity.groupChat", "history.activity.groupChat.inSentence", "group chat"},
    {"Email", "history.activity.email", "history.activity.email.inSentence", "email"},
    {"Calendar", "history.activity.calendar", "history.activity.calendar.inSentence", "calendar"},
    {"Document", "history.activity.document", "history.activity.document.inSentence", "document"},
    {"Spreadsheet", "history.activity.spreadsheet", "history.activity.spreadsheet.inSentence", "spreadsheet"},
    {"Presentation", "history.activity.presentation", "history.activity.presentation.inSentence",
     "presentation"},
    {"Notes", "history.activity.notes", "history.activity.notes.inSentence", "notes"},
    {"Files", "history.activity.files", "history.activity.files.inSentence", "files"},
    {"Watching", "history.activity.watching", "history.activity.watching.inSentence", "watching"},
    {"Listening", "history.activity.listening", "history.activity.listening.inSentence", "listening"},
    {"Media", "history.activity.media", "history.activity.media.inSentence", "media"},
    {"Social", "history.activity.social", "history.activity.social.inSentence", "social"},
    {"Productivity", "history.activity.productivity", "history.activity.productivity.inSentence",
     "productivity"},
    {"Utilities", "history.activity.utilities", "history.activity.utilities.inSentence", "utilities"},
    {"Unclassified", "history.activity.unclassified", "history.activity.unclassified.inSentence",
     "unclassified"},
    {"Other", "history.activity.other", "history.activity.other.inSentence", "other"},
}};

const ActivityNameRow* rowFor(std::string_view name) {
  for (const ActivityNameRow& row : kActivityNames) {
    if (row.name == name) return &row;
  }
  // Canonically equivalent spellings match too (the names are ASCII, so
  // only a non-ASCII name needs the slower comparison).
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      for (const ActivityNameRow& row : kActivityNames) {
        if (nfcEqual(row.name, name)) return &row;
      }
      break;
    }
  }
  return nullptr;
}

}  // namespace

std::string localizedHistoryActivityName(std::string_view name, const Localizer& localizer) {
  const ActivityNameRow* row = rowFor(name);
  if (row == nullptr) return std::string(name);
  return localizer.text(LocalizedString{row->key, row->name, kPlainComment});
}

std::string historyActivityNameInSentence(std::string_view name, const Localizer& localizer) {
  const ActivityNameRow* row = rowFor(name);
  if (row == nullptr) return toLowercase(name);
  return localizer.text(LocalizedString{row->inSentenceKey, row->inSentenceDefault, kInSentenceComment});
}

}  // namespace orlune
