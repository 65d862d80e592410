#include "platform/icalendar/icalendar_text.h"

#include <optional>

namespace orlune {

namespace {

bool startsWithIcalendarName(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The component name of a BEGIN or END line, upper-cased, without trailing
// white space.
std::string icalendarComponentName(std::string_view rest) {
  while (!rest.empty() &&
         (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r' || rest.back() == '\n')) {
    rest.remove_suffix(1);
  }
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  std::string name(rest);
  for (auto& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

constexpr std::size_t kIcalendarProgressBytes = 4u << 20;

}  // namespace

void unfoldIcalendarLines(std::string& text) {
  std::size_t out = 0;
  const std::size_t size = text.size();
  for (std::size_t in = 0; in < size;) {
    const char c = text[in];
    if (c == '\r' && in + 2 < size && text[in + 1] == '\n' && (text[in + 2] == ' ' || text[in + 2] == '\t')) {
      in += 3;
      continue;
    }
    if (c == '\n' && in + 1 < size && (text[in + 1] == ' ' || text[in + 1] == '\t')) {
      in += 2;
      continue;
    }
    text[out++] = c;
    ++in;
  }
  text.resize(out);
}

IcalendarLayout icalendarLayout(std::string_view text, const std::function<void()>& progress) {
  IcalendarLayout layout;
  std::vector<std::string> open;  // the names of the components around the current line
  struct OpenBlock {
    std::string kind;
    std::size_t offset = 0;
    std::size_t depth = 0;  // open.size() before its BEGIN
    bool overrides = false;
    std::string uid;
  };
  std::optional<OpenBlock> block;
  auto close = [&](std::size_t end) {
    IcalendarBlock found{block->offset, end - block->offset, block->overrides, std::move(block->uid)};
    if (block->kind == "VEVENT") {
      layout.events.push_back(std::move(found));
    } else if (block->kind == "VTIMEZONE") {
      layout.timeZones.push_back({found.offset, found.size, false, {}});
    }
    block.reset();
  };
  std::size_t nextProgress = kIcalendarProgressBytes;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    lineEnd = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    if (progress && lineStart >= nextProgress) {
      progress();
      nextProgress = lineStart + kIcalendarProgressBytes;
    }
    if (startsWithIcalendarName(line, "BEGIN:")) {
      std::string name = icalendarComponentName(line.substr(6));
      if (!block && name != "VCALENDAR") block = OpenBlock{name, lineStart, open.size(), false, {}};
      open.push_back(std::move(name));
    } else if (startsWithIcalendarName(line, "END:")) {
      const std::string name = icalendarComponentName(line.substr(4));
      // Close up to the matching BEGIN; an END that matches nothing open is ignored.
      std::size_t match = open.size();
      while (match > 0 && open[match - 1] != name) --match;
      if (match > 0) {
        open.resize(match - 1);
        if (block && open.size() <= block->depth) close(lineEnd);
      }
    } else if (block && block->kind == "VEVENT" && open.size() == block->depth + 1) {
      if (startsWithIcalendarName(line, "RECURRENCE-ID") && line.size() > 13 &&
          (line[13] == ':' || line[13] == ';')) {
        block->overrides = true;
      } else if (block->uid.empty() && startsWithIcalendarName(line, "UID") && line.size() > 3 &&
                 (line[3] == ':' || line[3] == ';')) {
        std::string_view value = line.substr(line.find(':') + 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.remove_suffix(1);
        block->uid = std::string(value.substr(0, 1024));
      }
    }
    lineStart = lineEnd;
  }
  if (block) close(text.size());
  return layout;
}

}  // namespace orlune
