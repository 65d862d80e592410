#include "profile/source/you_profile_plans_source_loader.h"

#include <set>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "model/planning/plan_label_store.h"
#include "model/streams/goal_pins.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/source/you_profile_source_keys.h"

namespace orlune {
namespace {

constexpr std::string_view kPlansStreamPrefix = "stream:";
constexpr std::string_view kPlansLabelPrefix = "label:";

}  // namespace

std::optional<YouProfilePlansSource::Goal> latestYouProfileGoal(PinKind kind, std::string_view payloadKey,
                                                                const std::vector<Pin>& pins,
                                                                const Calendar& calendar) {
  for (auto pin = pins.rbegin(); pin != pins.rend(); ++pin) {
    if (pin->kind != kind) continue;
    const std::string* text = payloadValue(pin->payload, payloadKey);
    if (!text) return std::nullopt;
    const auto hours = goalHoursValue(*text);
    if (!hours || !(*hours > 0)) return std::nullopt;
    return YouProfilePlansSource::Goal{*hours, dayKey(pin->createdTs, calendar)};
  }
  return std::nullopt;
}

YouProfilePlansSource loadYouProfilePlansSource(std::string_view beforeDay,
                                                WorkingScheduleState::Source scheduleSource,
                                                const Calendar& calendar, Connection& database) {
  YouProfilePlansSource source;
  source.scheduleSetByPerson = scheduleSource == WorkingScheduleState::Source::userDefined;

  const auto pins = Pin::fetchAll(database);
  source.focusGoal = latestYouProfileGoal(PinKind::deepWorkGoal, "hoursPerDay", pins, calendar);
  source.meetingCap = latestYouProfileGoal(PinKind::meetingCapGoal, "hoursPerWeek", pins, calendar);

  bool anyLabel = false;
  std::set<std::int64_t> seenStreams;
  // The rows come day by day: the day's blocks are found once per day, and
  // made only for a row that sets something.
  std::string currentDay;
  std::map<int, YouProfilePlansSource::BlockStreams>* dayBlocks = nullptr;
  const auto blockOf = [&](std::string_view day, int block) -> YouProfilePlansSource::BlockStreams& {
    if (dayBlocks == nullptr || day != currentDay) {
      currentDay = day;
      dayBlocks = &source.blockStreams[currentDay];
    }
    return (*dayBlocks)[block];
  };
  // Days with current chapter facts are found by a subquery on the key, not a
  // join, which would read a chapter-facts row (kilobytes of JSON) per row.
  // Within a block the intended stream and the label are the last row's, the
  // largest elsewhere stream the first row's (most time, then key order).
  database.forEach(
      "SELECT a.day, a.case_key, a.arm, a.identity_key, a.contribution_ms\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ? AND a.case_role IN ('stream', 'label')\n"
      "ORDER BY a.day, a.case_key, a.contribution_ms DESC, a.identity_key",
      sqlArguments(YouProfileChapterFactRow::kVersion, "planned_block", beforeDay), [&](const Row& row) {
        const std::string day = row.text("day");
        const auto block = static_cast<int>(row.int64("case_key"));
        const std::string arm = row.text("arm");
        const std::string identity = row.text("identity_key");
        if (const auto label = youProfilePrefixedID(identity, kPlansLabelPrefix)) {
          blockOf(day, block).planLabel = *label;
          anyLabel = true;
          return;
        }
        const auto stream = youProfilePrefixedID(identity, kPlansStreamPrefix);
        if (!stream) return;
        seenStreams.insert(*stream);
        if (arm == "intended") {
          blockOf(day, block).intended = *stream;
        } else if (arm == "elsewhere") {
          auto& streams = blockOf(day, block);
          if (!streams.largestElsewhere) streams.largestElsewhere = *stream;
        }
      });

  if (anyLabel && database.tableExists("plan_labels")) {
    for (const auto& label : PlanLabelStore::allLabels(database))
      source.planLabelNames[label.id] = label.name;
  }

  if (seenStreams.empty()) return source;
  // The streams' time per day in one pass over the family's rows, kept here
  // by exact key: a list of keys in the statement does not narrow the rows
  // it reads (they are found by day and family), so one statement per batch
  // of keys read every row of the family again for each batch.
  std::map<std::string, std::int64_t, std::less<>> seenKeys;
  for (const auto id : seenStreams)
    seenKeys.emplace(std::string(kPlansStreamPrefix) + std::to_string(id), id);
  database.forEach(
      "SELECT a.day, a.identity_key, SUM(a.contribution_ms) AS ms\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ?\n"
      "GROUP BY a.day, a.identity_key",
      sqlArguments(YouProfileChapterFactRow::kVersion, "stream_hours", beforeDay), [&](const Row& row) {
        bool wrongType = false;
        const auto key = row.textViewIfText(1, wrongType);
        if (!key) return;
        const auto seen = seenKeys.find(*key);
        if (seen == seenKeys.end()) return;
        const std::int64_t id = seen->second;
        const std::string day = row.text("day");
        if (const auto ms = row.optionalInt64("ms")) {
          source.streamDayMs[id][day] = *ms;
        } else if (const auto it = source.streamDayMs.find(id); it != source.streamDayMs.end()) {
          it->second.erase(day);
        }
      });
  for (auto& [id, days] : source.streamDayMs) days.shrinkToFit();
  const std::vector<std::int64_t> ids(seenStreams.begin(), seenStreams.end());
  for (std::size_t first = 0; first < ids.size(); first += kYouProfileKeyBatchSize) {
    const std::size_t count = std::min(kYouProfileKeyBatchSize, ids.size() - first);
    const auto batch = ids.begin() + static_cast<std::ptrdiff_t>(first);
    const SqlArguments nameArguments(batch, batch + static_cast<std::ptrdiff_t>(count));
    database.forEach("SELECT id, name FROM streams WHERE id IN (" + youProfilePlaceholderList(count) + ")",
                     nameArguments, [&](const Row& row) {
                       const std::int64_t id = row.int64("id");
                       if (auto name = row.optionalText("name")) {
                         source.streamNames[id] = std::move(*name);
                       } else {
                         source.streamNames.erase(id);
                       }
                     });
  }
  return source;
}

}  // namespace orlune
