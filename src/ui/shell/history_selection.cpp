#include "ui/shell/history_selection.h"

namespace orlune {

std::string_view rawValue(HistoryPrimarySection section) {
  switch (section) {
    case HistoryPrimarySection::today:
      return "today";
    case HistoryPrimarySection::streams:
      return "streams";
    case HistoryPrimarySection::insights:
      return "insights";
    case HistoryPrimarySection::craft:
      return "craft";
    case HistoryPrimarySection::you:
      return "you";
  }
  return "today";
}

std::optional<HistoryPrimarySection> historyPrimarySection(std::string_view raw) {
  for (const auto section : kHistoryPrimarySections) {
    if (rawValue(section) == raw) return section;
  }
  return std::nullopt;
}

std::optional<HistoryPrimarySection> primarySection(const HistorySelection& selection) {
  using Kind = HistorySelection::Kind;
  switch (selection.kind) {
    case Kind::week:
      return HistoryPrimarySection::you;
    case Kind::day:
      return HistoryPrimarySection::today;
    case Kind::thing:
    case Kind::stream:
    case Kind::streams:
      return HistoryPrimarySection::streams;
    case Kind::insights:
      return HistoryPrimarySection::insights;
    case Kind::craft:
      return HistoryPrimarySection::craft;
    case Kind::settings:
      return std::nullopt;
  }
  return std::nullopt;
}

HistorySelection selectionOf(HistoryPrimarySection section, const std::string& today) {
  switch (section) {
    case HistoryPrimarySection::today:
      return HistorySelection::dayPage(today);
    case HistoryPrimarySection::streams:
      return HistorySelection::streams();
    case HistoryPrimarySection::insights:
      return HistorySelection::insights();
    case HistoryPrimarySection::craft:
      return HistorySelection::craft();
    case HistoryPrimarySection::you:
      return HistorySelection::week(today);
  }
  return HistorySelection::dayPage(today);
}

UsageScreen usageScreen(const HistorySelection& selection) {
  using Kind = HistorySelection::Kind;
  switch (selection.kind) {
    case Kind::week:
      return UsageScreen::you;
    case Kind::day:
      return UsageScreen::today;
    case Kind::thing:
    case Kind::stream:
    case Kind::streams:
      return UsageScreen::streams;
    case Kind::insights:
      return UsageScreen::insights;
    case Kind::craft:
      return UsageScreen::plan;
    case Kind::settings:
      return UsageScreen::settings;
  }
  return UsageScreen::today;
}

}  // namespace orlune
