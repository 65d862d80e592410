#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune {

class Connection;
class Logger;
class Row;
struct YouProfileDayFactRow;

// One row of you_profile_attributions: an identity (site, application or
// agent, or a chapter family's own) standing behind one case of a day's
// evidence family, with how many of its activities the case holds and their
// total length.
struct YouProfileAttribution {
  static constexpr std::int64_t kProjectionVersion = 1;
  // Day-fact families and attribution days are kept for this many of the
  // newest current days.
  static constexpr std::int64_t kRetainedDays = 371;
  static constexpr std::size_t kMaxDisplayNameCharacters = 80;

  std::string day;
  std::string family;
  std::string arm;
  std::string caseRole;
  std::int64_t caseKey = 0;
  std::string identityKey;
  std::string displayName;
  std::int64_t contributionCount = 1;
  std::int64_t contributionMs = 0;
  bool operator==(const YouProfileAttribution&) const = default;

  // family NOT IN (the six chapter families): what the day-fact operations
  // add to their conditions so that they never touch chapter rows.
  static std::string_view chapterFamilyCondition();

  static YouProfileAttribution decode(const Row& row);
  // The day's rows in primary-key order.
  static std::vector<YouProfileAttribution> fetchDay(std::string_view day, Connection& connection);

  // The rows of the families "browser_fragmentation" and
  // "research_to_creation" of one day, in the order they are written. Pure.
  static std::vector<YouProfileAttribution> dayFactFamilies(
      std::string_view day, const YouProfileAnalytics::Activities& activities,
      const YouProfileAnalytics::Intervals& unobserved, const YouProfileAnalytics::Intervals& meetings,
      std::int64_t windowStart, std::int64_t windowEnd, const std::map<std::string, std::string>& appNames);

  // Replaces the day's day-fact family rows and its attribution day
  // ("available"), raises the authority epoch once and prunes. appNames maps
  // lower-cased application identifiers to their names.
  static void saveDayFactFamilies(const YouProfileDayFactRow& row,
                                  const YouProfileAnalytics::Activities& activities,
                                  const YouProfileAnalytics::Intervals& unobserved,
                                  const YouProfileAnalytics::Intervals& meetings, std::int64_t windowStart,
                                  std::int64_t windowEnd, const std::map<std::string, std::string>& appNames,
                                  Connection& connection, const Logger* logger = nullptr);
  // Marks the day "unavailable" (its raw detail is gone): no day-fact family
  // rows, the epoch raised once, then the prune.
  static void saveUnavailableDay(const YouProfileDayFactRow& row, Connection& connection,
                                 const Logger* logger = nullptr);
  // Every row of the day (chapter families included) and its attribution
  // day; raises the epoch; no prune.
  static void deleteDay(std::string_view day, Connection& connection);
  static void deleteDayFactFamilies(std::string_view day, Connection& connection);
  // The day's rows of the six chapter families; nothing else.
  static void deleteChapterFamilies(std::string_view day, Connection& connection);
  // Moves the merged stream's chapter-family rows onto the surviving
  // stream ("stream:" + id as identity and name), adding count and ms to a
  // row the surviving stream already has for the same case. Nothing when
  // the ids are equal or the table does not exist.
  static void mergeStream(std::int64_t mergedStreamID, std::int64_t survivingStreamID,
                          Connection& connection);
  // Keeps the day-fact families and attribution days of the newest 371 days
  // whose day-fact row is current (derivation version 7, the stored working
  // schedule's revision). When the stored schedule has no revision (it does
  // not decode) nothing is pruned and the skip is logged: no day would count
  // as current, and days whose raw detail is gone could never be rebuilt.
  // Within a batch of days rewritten in one write (HeldDayWork), it runs
  // once, as the batch ends.
  static void prune(Connection& connection, const Logger* logger = nullptr);

  // The name shown for an identity key.
  static std::string displayNameFor(std::string_view identityKey,
                                    const std::map<std::string, std::string>& appNames);

 private:
  static void pruneNow(Connection& connection, const Logger* logger);
};

// One row of you_profile_attribution_days.
struct YouProfileAttributionDay {
  std::string day;
  std::int64_t projectionVersion = YouProfileAttribution::kProjectionVersion;
  std::int64_t derivationVersion = 0;
  std::optional<std::int64_t> scheduleRevision;
  std::string availability;  // "available" or "unavailable"
  bool operator==(const YouProfileAttributionDay&) const = default;

  static YouProfileAttributionDay decode(const Row& row);
  static std::optional<YouProfileAttributionDay> fetch(std::string_view day, Connection& connection);
};

}  // namespace orlune
