#include "profile/claims/you_profile_claim_templates.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "base/json_text.h"
#include "things/work_type.h"
#include "profile/daily_facts/you_profile_meeting_size.h"
#include "profile/engine/you_profile_change_metric.h"
#include "profile/engine/you_profile_schedule_direction.h"

namespace orlune::you_profile_claim_template {
namespace {

std::string templateDecimal(std::int64_t value) { return std::to_string(value); }

// Rounded to the nearest integer, halves away from zero.
std::string templateRounded(double value) { return std::to_string(std::llround(value)); }

std::string_view templateEntryPointText(YouProfileToolEntryPoint entry) {
  switch (entry) {
    case YouProfileToolEntryPoint::desktop:
      return "desktop";
    case YouProfileToolEntryPoint::web:
      return "web";
    case YouProfileToolEntryPoint::terminal:
      return "terminal";
  }
  return "desktop";
}

std::string_view templateReplacementText(const YouProfilePlanReplacement& replacement) {
  using K = YouProfilePlanReplacement::Kind;
  switch (replacement.kind) {
    case K::meetingRanOver:
      return "meeting_ran_over";
    case K::otherMeeting:
      return "other_meeting";
    case K::stream:
    case K::otherWork:
      return "other_work";
    case K::messaging:
      return "messaging";
    case K::personal:
      return "personal";
    case K::nothingRecorded:
      return "nothing_recorded";
  }
  return "nothing_recorded";
}

using TemplateValues = std::map<std::string, std::string>;

YouProfileClaimTemplate templateWithLabel(std::string key, TemplateValues values,
                                          const std::optional<YouProfileClaimPlanLabel>& label) {
  values.merge(labelValues(label));
  return YouProfileClaimTemplate{std::move(key), std::move(values)};
}

YouProfileClaimTemplate templateOfPayload(const YouProfileFocusShape& p) {
  return {"focusShape",
          {{"streamTenths", templateRounded(p.typicalStreamCount * 10)},
           {"longestMs", templateDecimal(p.typicalLongestSustainedMs)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileReliableFocus& p) {
  return {"reliableFocus",
          {{"startMinute", templateDecimal(p.startMinute)}, {"endMinute", templateDecimal(p.endMinute)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileMeetingRecovery& p) {
  return {
      "meetingRecovery",
      {{"meetingMs", templateDecimal(p.meetingMeanMs)}, {"ordinaryMs", templateDecimal(p.ordinaryMeanMs)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileMeetingPlacement& p) {
  return {"meetingPlacement",
          {{"startMinute", templateDecimal(p.focusStartMinute)},
           {"endMinute", templateDecimal(p.focusEndMinute)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileBrowserFragmentation&) {
  return {"browserFragmentation", {}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileResearchToCreation&) {
  return {"researchToCreation", {}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileScheduleDeviation& p) {
  return {"scheduleDeviation." + std::string(youProfileScheduleDirectionText(p.direction)),
          {{"weekday", templateDecimal(isoWeekdayNumber(p.weekday))}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileWeeklyChange& p) {
  return {"weeklyChange." + std::string(youProfileChangeMetricText(p.metric)),
          {{"earlierMs", templateDecimal(p.earlierMs)},
           {"laterMs", templateDecimal(p.laterMs)},
           {"earlierStart", p.earlierPeriod.start},
           {"earlierEnd", p.earlierPeriod.end},
           {"laterStart", p.laterPeriod.start},
           {"laterEnd", p.laterPeriod.end}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileDayStart& p) {
  return {"dayStart", {{"startMinute", templateDecimal(p.startMinute)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileLongestWeekday& p) {
  return {"longestWeekday", {{"weekday", templateDecimal(isoWeekdayNumber(p.weekday))}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileTimeInFocus& p) {
  return {"timeInFocus", {{"dailyMs", templateDecimal(p.dailyMs)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileFocusKind& p) {
  return {"focusKind", {{"kind", std::string(workTypeRawValue(p.kind))}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileToolLoopFinding& p) {
  TemplateValues values;
  for (std::size_t index = 0; index < p.marks.size(); ++index) {
    const auto& mark = p.marks[index];
    const auto suffix = std::to_string(index);
    values["tool" + suffix] = mark.name;
    if (mark.entryPoints.empty()) continue;
    std::string entries;
    for (const auto entry : mark.entryPoints) {
      if (!entries.empty()) entries += ',';
      entries += templateEntryPointText(entry);
    }
    values["entries" + suffix] = std::move(entries);
  }
  return {"toolLoop", std::move(values)};
}
YouProfileClaimTemplate templateOfPayload(const YouProfilePersonalTime& p) {
  return {"personalTime", {{"dailyMs", templateDecimal(p.dailyMs)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfilePersonalTimeOfDay& p) {
  return {"personalTimeOfDay", {{"startMinute", templateDecimal(p.startMinute)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileWorkOnFinding& p) {
  if (const auto* kind = std::get_if<YouProfileWorkOnFinding::Kind>(&p.value)) {
    return {"whatYouWorkOn.kind",
            {{"kind", std::string(workTypeRawValue(kind->kind))},
             {"msPerWeek", templateDecimal(kind->msPerWeek)}}};
  }
  const auto& streams = std::get<YouProfileWorkOnFinding::Streams>(p.value);
  return {"whatYouWorkOn.streams", {{"streamTenths", templateRounded(streams.perWeek * 10)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileMeetingTime& p) {
  return {"meetingTime", {{"weeklyMs", templateDecimal(p.weeklyMs)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileMeetingKind& p) {
  return {"meetingKind", {{"size", std::string(youProfileMeetingSizeRawValue(p.size))}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileBusiestMeetingDay& p) {
  return {"busiestMeetingDay", {{"weekday", templateDecimal(isoWeekdayNumber(p.weekday))}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfileMeetingDayFocus& p) {
  return {"meetingDayFocus",
          {{"busyMs", templateDecimal(p.busyMs)}, {"clearMs", templateDecimal(p.clearMs)}}};
}
YouProfileClaimTemplate templateOfPayload(const YouProfilePlannedPart& p) {
  return templateWithLabel("plannedPart", {{"thousandths", templateRounded(p.part * 1000)}}, p.label);
}
YouProfileClaimTemplate templateOfPayload(const YouProfileHalfOfDayHold& p) {
  return templateWithLabel("halfOfDayHold", {{"better", p.morningHoldsBetter ? "morning" : "afternoon"}},
                           p.label);
}
YouProfileClaimTemplate templateOfPayload(const YouProfileSlipReplacement& p) {
  return templateWithLabel("slipReplacement",
                           {{"replacement", std::string(templateReplacementText(p.replacement))}}, p.label);
}

}  // namespace

Made make(const YouProfileObservationFinding& finding) {
  Made made;
  made.family = std::string(youProfileFindingKindText(finding.kind()));
  made.claimTemplate =
      std::visit([](const auto& payload) { return templateOfPayload(payload); }, finding.payload);
  return made;
}

std::map<std::string, std::string> labelValues(const std::optional<YouProfileClaimPlanLabel>& label) {
  if (!label) return {};
  return {{"label", label->name}, {"labelID", templateDecimal(label->id)}};
}

std::optional<std::int64_t> integerValue(const YouProfileClaimTemplate& claimTemplate,
                                         std::string_view name) {
  const auto found = claimTemplate.values.find(std::string(name));
  if (found == claimTemplate.values.end()) return std::nullopt;
  std::string_view text = found->second;
  // One sign at most: "+" is dropped, "-" is kept for the conversion.
  std::string_view digits = text;
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    digits = text;
  } else if (!text.empty() && text.front() == '-') {
    digits = text.substr(1);
  }
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string encodeValues(const std::map<std::string, std::string>& values) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : values) object[name] = value;
  return dumpCompact(object);
}

namespace {

std::optional<std::map<std::string, std::string>> templateValuesOf(const nlohmann::ordered_json& object) {
  if (!object.is_object()) return std::nullopt;
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : object.items()) {
    if (!value.is_string()) return std::nullopt;
    values[name] = value.get<std::string>();
  }
  return values;
}

}  // namespace

std::optional<std::map<std::string, std::string>> decodeValues(std::string_view json) {
  const auto parsed = parseJson(json);
  if (!parsed) return std::nullopt;
  return templateValuesOf(*parsed);
}

std::string encodeJson(const YouProfileClaimTemplate& claimTemplate) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [name, value] : claimTemplate.values) values[name] = value;
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["key"] = claimTemplate.key;
  object["values"] = std::move(values);
  return dumpCompact(object);
}

std::optional<YouProfileClaimTemplate> decodeJson(std::string_view json) {
  const auto parsed = parseJson(json);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto key = parsed->find("key");
  const auto values = parsed->find("values");
  if (key == parsed->end() || !key->is_string() || values == parsed->end()) return std::nullopt;
  auto decoded = templateValuesOf(*values);
  if (!decoded) return std::nullopt;
  return YouProfileClaimTemplate{key->get<std::string>(), std::move(*decoded)};
}

}  // namespace orlune::you_profile_claim_template
