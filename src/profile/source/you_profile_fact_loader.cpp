#include "profile/source/you_profile_fact_loader.h"

#include <algorithm>

#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "database/sql/sql_error.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/daily_facts/you_profile_summary_json.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;

constexpr std::int64_t kLoadedDerivationVersion = YouProfileDayFactRow::kDerivationVersion;

// An optional summary column: absent when NULL or unreadable.
template <class Summary, class Decode>
std::optional<Summary> optionalFactSummary(const std::optional<std::string>& json, Decode decode) {
  if (!json) return std::nullopt;
  try {
    return decode(*json);
  } catch (const YPA::SummaryDecodingError&) {
    return std::nullopt;
  }
}

bool factByDayPrecedes(const YouProfileFact& left, const YouProfileFact& right) {
  return left.day < right.day;
}

}  // namespace

std::optional<YouProfileFact> decodeYouProfileFact(const YouProfileDayFactRow& row) {
  const auto coverage = YPA::coverageStateFromRaw(row.coverageState);
  if (!coverage) return std::nullopt;
  YouProfileFact fact;
  try {
    fact.meetingPlacement = YPA::decodeMeetingPlacementSummary(row.meetingPlacementJSON);
    fact.meetingRecovery = YPA::decodeRecoverySummary(row.meetingRecoveryJSON);
    fact.ordinaryRecovery = YPA::decodeRecoverySummary(row.ordinaryRecoveryJSON);
    fact.browserFragmentation = YPA::decodeBrowserFragmentationSummary(row.browserFragmentationJSON);
    fact.researchCreation = YPA::decodeResearchCreationSummary(row.researchCreationJSON);
  } catch (const YPA::SummaryDecodingError&) {
    return std::nullopt;
  }
  fact.focusSupport = optionalFactSummary<YPA::FocusSummary>(row.focusSupportJSON, YPA::decodeFocusSummary);
  if (!fact.focusSupport && row.focusSupportJSON && YPA::isFocusSummaryOfWrongLength(*row.focusSupportJSON)) {
    return std::nullopt;
  }
  fact.workModes = optionalFactSummary<YPA::ModeSummary>(row.workModesJSON, YPA::decodeModeSummary);
  fact.streamSupport =
      optionalFactSummary<YPA::StreamSummary>(row.streamSupportJSON, YPA::decodeStreamSummary);
  fact.offSchedule =
      optionalFactSummary<YPA::OffScheduleSummary>(row.offScheduleJSON, YPA::decodeOffScheduleSummary);
  fact.day = row.day;
  fact.derivationVersion = row.derivationVersion;
  fact.scheduleRevision = row.scheduleRevision;
  fact.coverageState = *coverage;
  fact.expectedMs = row.expectedMs;
  fact.coveredMs = row.coveredMs;
  fact.meetingFreeMs = row.meetingFreeMs;
  fact.activeMeetingFreeMs = row.activeMeetingFreeMs;
  fact.recordedMs = row.recordedMs;
  fact.activeRecordedMs = row.activeRecordedMs;
  fact.civilTimeDiscontinuity = row.civilTimeDiscontinuity;
  return fact;
}

YouProfileFactQueryState youProfileFactQueryState(const std::vector<YouProfileFact>& facts,
                                                  std::int64_t totalRowCount,
                                                  std::int64_t incompatibleRowCount,
                                                  std::int64_t invalidRowCount) {
  using enum YouProfileFactQueryState;
  using YPA::CoverageState;
  if (totalRowCount < 1) return empty;
  if (facts.empty()) return allUnavailable;
  if (incompatibleRowCount > 0 || invalidRowCount > 0) return mixed;
  std::int64_t scheduled = 0;
  std::int64_t unavailableDays = 0;
  std::int64_t emptyNoCoverage = 0;
  std::int64_t recordedNoCoverage = 0;
  std::int64_t partialDays = 0;
  bool anyActivityOrUnknown = false;
  for (const auto& fact : facts) {
    if (!fact.expectedMs || *fact.expectedMs <= 0) continue;
    ++scheduled;
    switch (fact.coverageState) {
      case CoverageState::unavailable:
      case CoverageState::civilTimeDiscontinuity:
        ++unavailableDays;
        break;
      case CoverageState::noCoverage:
        if (fact.recordedMs.value_or(0) > 0) {
          ++recordedNoCoverage;
        } else {
          ++emptyNoCoverage;
        }
        break;
      case CoverageState::partial:
        ++partialDays;
        break;
      case CoverageState::covered:
        break;
    }
    const auto activity = fact.activeRecordedMs ? fact.activeRecordedMs : fact.activeMeetingFreeMs;
    if (!activity || *activity != 0) anyActivityOrUnknown = true;
  }
  if (scheduled == 0) return allUnavailable;
  if (unavailableDays == scheduled) return allUnavailable;
  if (emptyNoCoverage == scheduled) return noCoverage;
  if (unavailableDays > 0 || emptyNoCoverage > 0) return mixed;
  if (recordedNoCoverage + partialDays > 0) return partial;
  return anyActivityOrUnknown ? complete : noActivity;
}

YouProfileFactQueryResult loadYouProfileFacts(Connection& database, std::string_view beforeDay,
                                              std::optional<std::int64_t> scheduleRevision) {
  YouProfileFactQueryResult result;
  const std::int64_t total =
      database.queryInt64("SELECT COUNT(*) FROM you_profile_day_facts WHERE day < ?", sqlArguments(beforeDay))
          .value_or(0);
  std::int64_t compatible = 0;
  if (scheduleRevision) {
    const auto arguments = sqlArguments(beforeDay, kLoadedDerivationVersion, *scheduleRevision);
    compatible = database
                     .queryInt64(
                         "SELECT COUNT(*) FROM you_profile_day_facts\n"
                         "WHERE day < ? AND derivation_version = ? AND schedule_revision = ?",
                         arguments)
                     .value_or(0);
    std::size_t position = 0;
    database.forEach(
        "SELECT * FROM you_profile_day_facts\n"
        "WHERE day < ? AND derivation_version = ? AND schedule_revision = ?\n"
        "ORDER BY day DESC",
        arguments, [&](const Row& row) {
          const bool recent = position < kYouProfileRecentFactLimit;
          ++position;
          std::optional<YouProfileFact> fact;
          try {
            fact = decodeYouProfileFact(YouProfileDayFactRow::decode(row));
          } catch (const DecodingError&) {
            // A column of the wrong type: the row is as unreadable as bad JSON.
          }
          if (!fact) {
            if (recent) ++result.invalidRowCount;
            return;
          }
          if (recent) result.facts.push_back(*fact);
          result.history.push_back(std::move(*fact));
        });
  }
  result.incompatibleRowCount = std::max<std::int64_t>(total - compatible, 0);
  std::stable_sort(result.facts.begin(), result.facts.end(), factByDayPrecedes);
  std::stable_sort(result.history.begin(), result.history.end(), factByDayPrecedes);
  result.state =
      youProfileFactQueryState(result.facts, total, result.incompatibleRowCount, result.invalidRowCount);
  return result;
}

}  // namespace orlune
