#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/day/history_contribution.h"

namespace orlune {

// One piece of a focused-time line in reading order: words of the sentence,
// or the place where the app icons or the site icons stand.
struct HistoryFocusedTimePart {
  enum class Kind { words, apps, websites };
  Kind kind = Kind::words;
  std::string text;  // words only

  bool operator==(const HistoryFocusedTimePart&) const = default;

  static HistoryFocusedTimePart words(std::string text) { return {Kind::words, std::move(text)}; }
  static HistoryFocusedTimePart apps() { return {Kind::apps, {}}; }
  static HistoryFocusedTimePart websites() { return {Kind::websites, {}}; }

  // The words the line starts with, when it does, and the parts after them.
  struct Leading {
    std::optional<std::string> words;
    std::vector<HistoryFocusedTimePart> rest;
    bool operator==(const Leading&) const = default;
  };
  static Leading leadingWords(std::vector<HistoryFocusedTimePart> parts);
};

// What a stretch card says about where its focused time went: the compact
// minutes, up to three apps and three sites, and how many more of each.
struct HistoryFocusedTimeEvidence {
  std::string durationLabel;
  std::vector<HistoryContribution> apps;
  std::vector<HistoryContribution> websites;
  int extraAppCount = 0;
  int extraWebsiteCount = 0;

  bool operator==(const HistoryFocusedTimeEvidence&) const = default;

  // From the stretch's focused time and its ordered contributions: the time
  // in whole minutes (halves away from zero, never below 0), the first three
  // of each list and the numbers beyond three.
  static HistoryFocusedTimeEvidence build(std::int64_t durationMs,
                                          const std::vector<HistoryContribution>& websites,
                                          const std::vector<HistoryContribution>& apps,
                                          const Localizer& localizer = Localizer{});

  // The line "in <apps> and <sites> as well as …", one of fifteen localised
  // sentences chosen by which lists hold entries and by the extra counts, cut
  // at the places of the icons (a translation may put the sites first);
  // blank words are dropped. Empty when both lists are.
  std::vector<HistoryFocusedTimePart> parts(const Localizer& localizer = Localizer{}) const;
};

// Whole minutes of a span: ms ÷ 60,000 rounded half away from zero, at
// least 0 (89,999 ms is 1 minute, 90,000 ms 2).
std::int64_t historyRoundedMinutes(std::int64_t ms);

// "Focused Time: 1h 5m".
std::string focusedTimeLabel(std::int64_t focusedMs, const Localizer& localizer = Localizer{});

}  // namespace orlune
