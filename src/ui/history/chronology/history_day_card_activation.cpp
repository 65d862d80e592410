#include "ui/history/chronology/history_day_card_activation.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace orlune {

namespace {

std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<HistoryCardRowTarget> historyCardRowTarget(std::string_view rowId) {
  const std::size_t first = rowId.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = rowId.substr(first + 1);
  const std::size_t second = rest.find(':');
  const std::string_view startText = rest.substr(0, second);
  bool isTail = false;
  if (second != std::string_view::npos) {
    const std::string_view role = rest.substr(second + 1);
    if (role == "tail") {
      isTail = true;
    } else if (role != "head") {
      return std::nullopt;
    }
  }
  const std::optional<std::int64_t> stream = parseInteger(rowId.substr(0, first));
  const std::optional<std::int64_t> start = parseInteger(startText);
  if (!stream || !start) return std::nullopt;
  return HistoryCardRowTarget{{*stream, *start}, isTail};
}

HistoryDayCardActivation::HistoryDayCardActivation(HistoryDayInteraction& interaction, FocusSink focus)
    : interaction_(interaction), focus_(std::move(focus)) {}

void HistoryDayCardActivation::requestOpen(const std::string& rowId) {
  if (const auto target = historyCardRowTarget(rowId)) interaction_.openDetail(target->anchor(), false);
}

void HistoryDayCardActivation::hoverChanged(const std::optional<std::string>& rowId) {
  std::optional<HistoryStretchIdentity> next;
  if (rowId) {
    if (const auto target = historyCardRowTarget(*rowId)) next = target->stretch;
  }
  if (hovered_ && hovered_ != next) interaction_.endSourceHover(*hovered_);
  hovered_ = next;
  if (next) interaction_.beginSourceHover(*next);
}

void HistoryDayCardActivation::focusChanged(const std::optional<std::string>& rowId) {
  std::optional<HistoryDayFocus> focus;
  if (rowId) {
    if (const auto target = historyCardRowTarget(*rowId)) focus = target->focus();
  }
  if (focus_) focus_(focus);
}

}  // namespace orlune
