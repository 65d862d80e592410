#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/usage/usage_counts_report.h"

namespace orlune {

// The page the main window shows: one value, compared by case and payload.
struct HistorySelection {
  enum class Kind { week, day, thing, stream, streams, insights, craft, settings };

  Kind kind = Kind::streams;
  std::string day;           // week (the You page) and day
  std::int64_t thingID = 0;  // thing
  std::string anchorKey;     // stream
  bool operator==(const HistorySelection&) const = default;

  static HistorySelection week(std::string day) { return {Kind::week, std::move(day), 0, {}}; }
  static HistorySelection dayPage(std::string day) { return {Kind::day, std::move(day), 0, {}}; }
  static HistorySelection thing(std::int64_t id) { return {Kind::thing, {}, id, {}}; }
  static HistorySelection stream(std::string anchorKey) {
    return {Kind::stream, {}, 0, std::move(anchorKey)};
  }
  static HistorySelection streams() { return {Kind::streams, {}, 0, {}}; }
  static HistorySelection insights() { return {Kind::insights, {}, 0, {}}; }
  static HistorySelection craft() { return {Kind::craft, {}, 0, {}}; }
  static HistorySelection settings() { return {Kind::settings, {}, 0, {}}; }
};

// The five primary sections of the navigation rail.
enum class HistoryPrimarySection { today, streams, insights, craft, you };
inline constexpr std::array<HistoryPrimarySection, 5> kHistoryPrimarySections = {
    HistoryPrimarySection::today, HistoryPrimarySection::streams, HistoryPrimarySection::insights,
    HistoryPrimarySection::craft, HistoryPrimarySection::you};

std::string_view rawValue(HistoryPrimarySection section);
// Nothing for any other text.
std::optional<HistoryPrimarySection> historyPrimarySection(std::string_view raw);

// The section the rail marks for a selection; none for Settings.
std::optional<HistoryPrimarySection> primarySection(const HistorySelection& selection);
// The page a rail item opens, with today's day key.
HistorySelection selectionOf(HistoryPrimarySection section, const std::string& today);

// The counted screen of a selection.
UsageScreen usageScreen(const HistorySelection& selection);

}  // namespace orlune
