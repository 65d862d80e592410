#include "ui/history/chronology/history_clock_text.h"

namespace orlune {

HistoryClockParts historyClockParts(std::string_view text) {
  // One split at most; empty pieces (runs of spaces) are skipped over.
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {std::string(text), {}};
  const std::size_t space = text.find(' ', begin);
  if (space == std::string_view::npos) return {std::string(text.substr(begin)), {}};
  std::string time(text.substr(begin, space - begin));
  const std::size_t rest = text.find_first_not_of(' ', space);
  if (rest == std::string_view::npos) return {std::move(time), {}};
  return {std::move(time), std::string(text.substr(rest))};
}

}  // namespace orlune
