#include "model/day/day_summary_text_value.h"

#include <nlohmann/json.hpp>

namespace orlune {

namespace {

constexpr LocalizedString kEmptyTodaySummaryText{
    "A new day has started. Your work is being tracked to spot patterns as the day unfolds.",
    "A new day has started. Your work is being tracked to spot patterns as the day unfolds.",
    "Empty Today summary shown before any work is tracked."};

}  // namespace

std::string_view summaryTenseRawValue(SummaryTense tense) {
  return tense == SummaryTense::present ? "present" : "past";
}

std::optional<SummaryTense> summaryTenseFromRawValue(std::string_view raw) {
  if (raw == "present") return SummaryTense::present;
  if (raw == "past") return SummaryTense::past;
  return std::nullopt;
}

std::string_view summarySourceRawValue(SummarySource) { return "template"; }

std::optional<SummarySource> summarySourceFromRawValue(std::string_view raw) {
  if (raw == "template") return SummarySource::template_;
  return std::nullopt;
}

DaySummaryText DaySummaryText::empty(std::string day, SummaryTense tense, bool isToday,
                                     const Localizer& localizer) {
  DaySummaryText text{std::move(day), tense, SummarySource::template_, {}};
  if (isToday) text.segments.push_back(SummarySegment::plain(localizer.text(kEmptyTodaySummaryText)));
  return text;
}

std::optional<DaySummaryText> DaySummaryText::fromRow(const DaySummaryRow& row) {
  auto tense = summaryTenseFromRawValue(row.tense);
  if (!tense) return std::nullopt;
  if (!summarySourceFromRawValue(row.source)) return std::nullopt;
  try {
    const auto json = nlohmann::json::parse(row.segments);
    if (!json.is_array()) return std::nullopt;
    DaySummaryText text{row.day, *tense, SummarySource::template_, {}};
    text.segments.reserve(json.size());
    for (const auto& element : json) text.segments.push_back(element.get<SummarySegment>());
    return text;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::string encodeSummarySegments(const SummarySegments& segments) {
  try {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& segment : segments) array.push_back(segment);
    // Strict: text that is not valid UTF-8 throws, and the list is stored empty.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return "[]";
  }
}

}  // namespace orlune
