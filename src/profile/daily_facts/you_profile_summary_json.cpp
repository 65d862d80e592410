#include "profile/daily_facts/you_profile_summary_json.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "base/unicode_text.h"
#include "profile/daily_facts/you_profile_day_fact_error.h"

namespace orlune::YouProfileAnalytics {

namespace {

// nlohmann::json keeps object keys in a std::map: byte order, which for
// these ASCII keys is the sorted order the stored form asks for.
using SummaryJson = nlohmann::json;

std::string dumpSummaryJson(const SummaryJson& value) {
  std::string text = value.dump();
  if (!isValidUtf8(text)) throw YouProfileDayFactFailure(YouProfileDayFactError::encodingFailed);
  return text;
}

SummaryJson halfHoursJson(const HalfHourTotals& totals) {
  SummaryJson out = SummaryJson::array();
  for (const auto ms : totals) out.push_back(ms);
  return out;
}

SummaryJson armJson(const BrowserFragmentationArmSummary& arm) {
  SummaryJson out = {{"activeMs", arm.activeMs}, {"siteSwitchCount", arm.siteSwitchCount}};
  if (arm.medianDwellMs) out["medianDwellMs"] = *arm.medianDwellMs;
  return out;
}

SummaryJson parseSummaryObject(std::string_view text) {
  SummaryJson value = SummaryJson::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) throw SummaryDecodingError("summary is not a JSON object");
  return value;
}

const SummaryJson& requiredMember(const SummaryJson& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) throw SummaryDecodingError(std::string("summary key not found: ") + key);
  return *it;
}

std::int64_t integerOf(const SummaryJson& value, const char* key) {
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw SummaryDecodingError(std::string("summary integer out of range: ") + key);
    }
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  if (!value.is_number_integer())
    throw SummaryDecodingError(std::string("summary value not an integer: ") + key);
  return value.get<std::int64_t>();
}

std::int64_t requiredInteger(const SummaryJson& object, const char* key) {
  return integerOf(requiredMember(object, key), key);
}

HalfHourTotals requiredHalfHours(const SummaryJson& object, const char* key) {
  const auto& list = requiredMember(object, key);
  if (!list.is_array() || list.size() != kHalfHourSlots) {
    throw SummaryDecodingError(std::string("summary half hours malformed: ") + key);
  }
  HalfHourTotals out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = integerOf(list[i], key);
  return out;
}

BrowserFragmentationArmSummary armFromJson(const SummaryJson& object, const char* key) {
  const auto& arm = requiredMember(object, key);
  if (!arm.is_object()) throw SummaryDecodingError(std::string("summary arm not an object: ") + key);
  BrowserFragmentationArmSummary out;
  out.activeMs = requiredInteger(arm, "activeMs");
  out.siteSwitchCount = requiredInteger(arm, "siteSwitchCount");
  if (const auto it = arm.find("medianDwellMs"); it != arm.end() && !it->is_null()) {
    out.medianDwellMs = integerOf(*it, "medianDwellMs");
  }
  return out;
}

}  // namespace

std::string encodeSummary(const ModeSummary& s) {
  return dumpSummaryJson({{"meetingsMs", s.meetingsMs},
                          {"messagingMs", s.messagingMs},
                          {"outputMs", s.outputMs},
                          {"intakeMs", s.intakeMs}});
}

std::string encodeSummary(const StreamSummary& s) {
  return dumpSummaryJson({{"distinctCount", s.distinctCount},
                          {"sustainedCount", s.sustainedCount},
                          {"longestSustainedMs", s.longestSustainedMs}});
}

std::string encodeSummary(const FocusSummary& s) {
  return dumpSummaryJson({{"millisecondsByHalfHour", halfHoursJson(s.millisecondsByHalfHour)}});
}

std::string encodeSummary(const MeetingPlacementSummary& s) {
  return dumpSummaryJson({{"count", s.count},
                          {"durationMs", s.durationMs},
                          {"millisecondsByHalfHour", halfHoursJson(s.millisecondsByHalfHour)}});
}

std::string encodeSummary(const RecoverySummary& s) {
  return dumpSummaryJson({{"eligibleCount", s.eligibleCount},
                          {"recoveredCount", s.recoveredCount},
                          {"censoredCount", s.censoredCount},
                          {"totalRecoveryMs", s.totalRecoveryMs}});
}

std::string encodeSummary(const BrowserFragmentationSummary& s) {
  return dumpSummaryJson({{"overall", armJson(s.overall)},
                          {"meetingBounded", armJson(s.meetingBounded)},
                          {"otherFree", armJson(s.otherFree)}});
}

std::string encodeSummary(const ResearchCreationSummary& s) {
  return dumpSummaryJson({{"researchToCreationCount", s.researchToCreationCount},
                          {"creationToResearchCount", s.creationToResearchCount}});
}

std::string encodeSummary(const OffScheduleSummary& s) {
  return dumpSummaryJson({{"beforeScheduleMs", s.beforeScheduleMs},
                          {"afterScheduleMs", s.afterScheduleMs},
                          {"beforeOccurrenceCount", s.beforeOccurrenceCount},
                          {"afterOccurrenceCount", s.afterOccurrenceCount}});
}

ModeSummary decodeModeSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredInteger(o, "meetingsMs"), requiredInteger(o, "messagingMs"), requiredInteger(o, "outputMs"),
          requiredInteger(o, "intakeMs")};
}

StreamSummary decodeStreamSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredInteger(o, "distinctCount"), requiredInteger(o, "sustainedCount"),
          requiredInteger(o, "longestSustainedMs")};
}

FocusSummary decodeFocusSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredHalfHours(o, "millisecondsByHalfHour")};
}

bool isFocusSummaryOfWrongLength(std::string_view json) {
  try {
    const auto o = parseSummaryObject(json);
    const auto& list = requiredMember(o, "millisecondsByHalfHour");
    if (!list.is_array() || list.size() == kHalfHourSlots) return false;
    for (const auto& value : list) integerOf(value, "millisecondsByHalfHour");
    return true;
  } catch (const SummaryDecodingError&) {
    return false;
  }
}

MeetingPlacementSummary decodeMeetingPlacementSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredInteger(o, "count"), requiredInteger(o, "durationMs"),
          requiredHalfHours(o, "millisecondsByHalfHour")};
}

RecoverySummary decodeRecoverySummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredInteger(o, "eligibleCount"), requiredInteger(o, "recoveredCount"),
          requiredInteger(o, "censoredCount"), requiredInteger(o, "totalRecoveryMs")};
}

BrowserFragmentationSummary decodeBrowserFragmentationSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {armFromJson(o, "overall"), armFromJson(o, "meetingBounded"), armFromJson(o, "otherFree")};
}

ResearchCreationSummary decodeResearchCreationSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredInteger(o, "researchToCreationCount"), requiredInteger(o, "creationToResearchCount")};
}

OffScheduleSummary decodeOffScheduleSummary(std::string_view json) {
  const auto o = parseSummaryObject(json);
  return {requiredInteger(o, "beforeScheduleMs"), requiredInteger(o, "afterScheduleMs"),
          requiredInteger(o, "beforeOccurrenceCount"), requiredInteger(o, "afterOccurrenceCount")};
}

}  // namespace orlune::YouProfileAnalytics
