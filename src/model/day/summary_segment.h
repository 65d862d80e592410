#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/day/summary_icon.h"

namespace orlune {

// How a run of summary text is drawn.
enum class SummaryEmphasis {
  none,      // "none": the words of a sentence, times of day, durations
  accent,    // "accent": a thing with its duration, a category's percentage
  category,  // "category": a category's name, drawn in its colour
};

std::string_view summaryEmphasisRawValue(SummaryEmphasis emphasis);
std::optional<SummaryEmphasis> summaryEmphasisFromRawValue(std::string_view raw);

// One run of a narrated summary: the text exactly as drawn, its emphasis,
// the category it names (category segments only) and a thing's icon (thing
// segments only).
struct SummarySegment {
  std::string text;
  SummaryEmphasis emphasis = SummaryEmphasis::none;
  std::optional<std::string> category;
  std::optional<SummaryIcon> icon;

  bool operator==(const SummarySegment&) const = default;

  static SummarySegment plain(std::string text) { return {std::move(text), SummaryEmphasis::none, {}, {}}; }
};

using SummarySegments = std::vector<SummarySegment>;

// {"text", "emphasis", "category", "icon"}: "category" and "icon" only when
// present. Reading requires "text" and a known "emphasis"; "category" and
// "icon" may be missing or null. A bad segment throws
// nlohmann::json::exception, which fails the list that holds it.
void to_json(nlohmann::json& json, const SummarySegment& segment);
void from_json(const nlohmann::json& json, SummarySegment& segment);

}  // namespace orlune
