#include "ui/history/chronology/history_activity_thread_rows.h"

namespace orlune {

std::string_view rawValue(HistoryCardRole role) {
  switch (role) {
    case HistoryCardRole::whole:
      return "whole";
    case HistoryCardRole::head:
      return "head";
    case HistoryCardRole::tail:
      return "tail";
  }
  return "whole";
}

std::optional<HistoryCardRole> historyCardRoleFromRaw(std::string_view raw) {
  for (HistoryCardRole role : {HistoryCardRole::whole, HistoryCardRole::head, HistoryCardRole::tail}) {
    if (rawValue(role) == raw) return role;
  }
  return std::nullopt;
}

std::string HistoryCardRow::id() const {
  std::string key = historyStretchKey(streamID, start);
  if (role == HistoryCardRole::whole) return key;
  return key + ":" + std::string(rawValue(role));
}

std::string HistoryMeetingRow::id() const {
  std::string id = "meeting:" + std::to_string(meeting.start) + ":" + std::to_string(meeting.end);
  if (ordinal > 0) id += ":" + std::to_string(ordinal + 1);
  return id;
}

std::string HistoryActivityThreadRow::id() const {
  return std::visit([](const auto& row) { return row.id(); }, value);
}

int HistoryActivityThreadRow::leftInsetSteps() const {
  return std::visit([](const auto& row) { return row.leftInsetSteps; }, value);
}

int HistoryActivityThreadRow::rightInsetSteps() const {
  return std::visit([](const auto& row) { return row.rightInsetSteps; }, value);
}

const std::vector<HistoryCardLeg>& HistoryActivityThreadRow::legs() const {
  return std::visit([](const auto& row) -> const std::vector<HistoryCardLeg>& { return row.legs; }, value);
}

std::vector<HistoryDayDetailAnchor> historyDetailAnchors(const std::vector<HistoryActivityThreadRow>& rows) {
  std::vector<HistoryDayDetailAnchor> anchors;
  auto add = [&](const HistoryCardRow& card) {
    anchors.push_back(card.role == HistoryCardRole::tail
                          ? HistoryDayDetailAnchor::stretchTail(card.identity())
                          : HistoryDayDetailAnchor::stretchCard(card.identity()));
  };
  for (const HistoryActivityThreadRow& row : rows) {
    if (const auto* card = row.asCard()) add(*card);
    if (const auto* meeting = row.asMeeting()) {
      for (const HistoryCardRow& card : meeting->embeddedRows) add(card);
    }
  }
  return anchors;
}

}  // namespace orlune
