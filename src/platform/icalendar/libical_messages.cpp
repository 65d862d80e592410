#include "platform/icalendar/libical_messages.h"

#include <libical/ical.h>

#include <vector>

namespace orlune {

std::optional<std::string> libicalErrorText(std::string_view line) {
  static const std::vector<std::string> known = [] {
    std::vector<std::string> texts;
    for (int error = ICAL_NO_ERROR; error <= ICAL_UNKNOWN_ERROR; ++error) {
      if (const char* text = icalerror_strerror(static_cast<icalerrorenum>(error))) texts.emplace_back(text);
    }
    return texts;
  }();
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  for (const auto& text : known) {
    if (line.size() < text.size() || line.substr(line.size() - text.size()) != text) continue;
    const std::string_view before = line.substr(0, line.size() - text.size());
    if (before.empty() || (before.size() >= 2 && before.substr(before.size() - 2) == ": ")) return text;
  }
  return std::nullopt;
}

}  // namespace orlune
