#include "ui/worksummary/work_activity_name.h"

#include <array>

namespace orlune {

namespace {

constexpr std::array<LocalizedString, 10> kActivityNames{{
    {"history.activity.reading", "Reading", "Activity name: reading and research"},
    {"history.activity.writing", "Writing", "Activity name: writing"},
    {"history.activity.designing", "Designing", "Activity name: design work"},
    {"history.activity.coding", "Coding", "Activity name: programming and building"},
    {"history.activity.meetings", "Meetings", "Activity name: meetings"},
    {"history.activity.video_meeting", "Video meeting", "Activity name: a video call"},
    {"history.activity.planning", "Planning", "Activity name: planning"},
    {"history.activity.chatting", "Chatting", "Activity name: chat and messaging"},
    {"history.activity.other", "Other", "Activity name: an activity without a name"},
    {"history.activity.unclassified", "Unclassified", "Activity name: time not yet classified"},
}};

}  // namespace

std::string localizedHistoryActivityName(std::string_view name, const Localizer& localizer) {
  for (const LocalizedString& entry : kActivityNames) {
    if (entry.englishDefault == name) return localizer.text(entry);
  }
  return std::string(name);
}

}  // namespace orlune
