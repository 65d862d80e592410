#include "model/day/summary_segment.h"

#include <nlohmann/json.hpp>

namespace orlune {

std::string_view summaryEmphasisRawValue(SummaryEmphasis emphasis) {
  switch (emphasis) {
    case SummaryEmphasis::none:
      return "none";
    case SummaryEmphasis::accent:
      return "accent";
    case SummaryEmphasis::category:
      return "category";
  }
  return "none";
}

std::optional<SummaryEmphasis> summaryEmphasisFromRawValue(std::string_view raw) {
  for (SummaryEmphasis emphasis :
       {SummaryEmphasis::none, SummaryEmphasis::accent, SummaryEmphasis::category}) {
    if (summaryEmphasisRawValue(emphasis) == raw) return emphasis;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, const SummarySegment& segment) {
  json = nlohmann::json::object();
  json["text"] = segment.text;
  json["emphasis"] = std::string(summaryEmphasisRawValue(segment.emphasis));
  if (segment.category) json["category"] = *segment.category;
  if (segment.icon) json["icon"] = *segment.icon;
}

void from_json(const nlohmann::json& json, SummarySegment& segment) {
  if (!json.is_object())
    throw nlohmann::json::type_error::create(302, "a summary segment must be an object", &json);
  SummarySegment read;
  read.text = json.at("text").get<std::string>();
  const auto emphasis = summaryEmphasisFromRawValue(json.at("emphasis").get<std::string>());
  if (!emphasis) throw nlohmann::json::other_error::create(501, "unknown summary emphasis", &json);
  read.emphasis = *emphasis;
  if (const auto category = json.find("category"); category != json.end() && !category->is_null()) {
    read.category = category->get<std::string>();
  }
  if (const auto icon = json.find("icon"); icon != json.end() && !icon->is_null()) {
    read.icon = icon->get<SummaryIcon>();
  }
  segment = std::move(read);
}

}  // namespace orlune
