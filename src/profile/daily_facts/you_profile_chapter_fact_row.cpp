#include "profile/daily_facts/you_profile_chapter_fact_row.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/parallel_slices.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "database/sql/sql_error.h"
#include "model/day/day_snapshot_builder.h"
#include "model/day/day_snapshot_sources.h"
#include "profile/daily_facts/chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_identity_day_times.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

// Chapter facts are parsed on up to this many threads, each with at least
// this many days.
constexpr std::size_t kChapterFactParseThreads = 4;
constexpr std::size_t kChapterFactDaysPerThread = 32;

}  // namespace

namespace {

namespace ChapterBuilder = YouProfileChapterFactBuilder;

// Tool identities by (bundle, application name, site, agent): a day repeats
// a few dozen of them over its blocks, and the name check is costly.
class ChapterToolMemo {
 public:
  const std::optional<YouProfileTool>& of(const Block& block) {
    // Each text prefixed by its length, so no two inputs share a key.
    key_.clear();
    const std::string& app = block.sourceAppName ? *block.sourceAppName : block.appName;
    const auto appendPart = [this](std::string_view part) {
      key_.append(std::to_string(part.size())).push_back(':');
      key_.append(part);
    };
    appendPart(block.bundleID);
    appendPart(app);
    key_.push_back(block.siteDomain ? 's' : '-');
    if (block.siteDomain) appendPart(*block.siteDomain);
    key_.push_back(!block.terminalAgent ? '-' : block.terminalAgent == TerminalAgent::codex ? 'x' : 'c');
    auto it = tools_.find(key_);
    if (it == tools_.end()) {
      it = tools_
               .emplace(key_, ChapterBuilder::toolIdentity(block.bundleID, app, block.siteDomain,
                                                           block.terminalAgent))
               .first;
    }
    return it->second;
  }

 private:
  std::string key_;
  std::unordered_map<std::string, std::optional<YouProfileTool>> tools_;
};

ChapterBuilder::Activity chapterActivityOf(const Block& block, DaySnapshot::Segment&& segment,
                                           const DaySnapshotSources& sources, ChapterToolMemo& tools) {
  ChapterBuilder::Activity activity;
  activity.interval = {segment.start, segment.end};
  activity.workType = segment.workType ? std::move(*segment.workType) : std::string("Unclassified");
  activity.workClass = segment.workClass;
  activity.streamID = segment.streamID;
  activity.tool = tools.of(block);
  if (block.thingID && segment.thingKind) {
    const auto thing = sources.things.find(*block.thingID);
    const auto kind = *segment.thingKind;
    if (thing != sources.things.end() &&
        (kind == EntityResolver::ThingKind::issue || kind == EntityResolver::ThingKind::pullRequest)) {
      activity.workItem = ChapterBuilder::Activity::WorkItem{
          kind == EntityResolver::ThingKind::issue ? YouProfileChapterFacts::WorkItemKind::issue
                                                   : YouProfileChapterFacts::WorkItemKind::pullRequest,
          thing->second.identityKey};
    }
  }
  activity.category = std::move(segment.category);
  return activity;
}

bool chapterBlockHasTime(const Block& block, std::int64_t dayEnd) {
  return block.start < std::min(block.end, dayEnd);
}

// The blocks that give a segment: those starting before the earlier of
// their end and the day's end.
ChapterBuilder::Activities chapterActivitiesOf(std::string_view day, std::int64_t dayEnd,
                                               const std::vector<Block>& blocks,
                                               const StreamOwnershipSnapshot& ownership,
                                               Connection& connection) {
  const DaySnapshotSources sources = DaySnapshotSources::load(day, blocks, connection);
  std::vector<Block> copied;
  const std::vector<Block>* kept = &blocks;
  if (!std::all_of(blocks.begin(), blocks.end(),
                   [dayEnd](const Block& b) { return chapterBlockHasTime(b, dayEnd); })) {
    for (const Block& block : blocks) {
      if (chapterBlockHasTime(block, dayEnd)) copied.push_back(block);
    }
    kept = &copied;
  }
  auto segments = DaySnapshotBuilder::segmentsOf(*kept, dayEnd, ownership, sources);
  ChapterToolMemo tools;
  ChapterBuilder::Activities activities;
  activities.reserve(kept->size());
  if (segments.size() == kept->size()) {
    for (std::size_t i = 0; i < kept->size(); ++i) {
      activities.push_back(chapterActivityOf((*kept)[i], std::move(segments[i]), sources, tools));
    }
    return activities;
  }
  for (const Block& block : *kept) {  // never expected: pair each block with its own segment
    if (auto segment = DaySnapshotBuilder::segments(block, dayEnd, ownership, sources)) {
      activities.push_back(chapterActivityOf(block, std::move(*segment), sources, tools));
    }
  }
  return activities;
}

YouProfileChapterFacts::Organizer chapterOrganizerOf(const std::optional<std::string>& status) {
  if (status == "self") return YouProfileChapterFacts::Organizer::you;
  if (status == "other") return YouProfileChapterFacts::Organizer::others;
  return YouProfileChapterFacts::Organizer::unknown;
}

}  // namespace

YouProfileChapterFactRow YouProfileChapterFactRow::decode(const Row& row) {
  return {row.text("day"), row.int64("version"), row.text("facts_json")};
}

std::optional<YouProfileChapterFactRow> YouProfileChapterFactRow::fetch(std::string_view day,
                                                                        Connection& connection) {
  return connection.fetchOne<YouProfileChapterFactRow>(
      "SELECT day, version, facts_json FROM you_profile_chapter_facts WHERE day = ?", sqlArguments(day),
      &YouProfileChapterFactRow::decode);
}

void YouProfileChapterFactRow::deriveAndSave(std::string_view day, std::int64_t dayStart, std::int64_t dayEnd,
                                             const Calendar& calendar, const std::vector<Block>& blocks,
                                             const StreamOwnershipSnapshot& ownership,
                                             const YouProfileAnalytics::Intervals& unobserved,
                                             const YouProfileAnalytics::Intervals& meetings,
                                             const ChapterPlannedBlockSource& plans, Connection& connection,
                                             const Logger* logger) {
  ChapterBuilder::Input input;
  input.dayStart = dayStart;
  input.dayEnd = dayEnd;
  input.calendar = calendar;
  input.activities = chapterActivitiesOf(day, dayEnd, blocks, ownership, connection);
  const std::string salt = itemKeySalt(connection, logger);
  input.calendarMeetings = loadCalendarMeetings(dayStart, dayEnd, connection);
  input.plannedBlocks = loadPlannedBlocks(day, dayStart, dayEnd, plans, connection);
  input.unobserved = unobserved;
  input.detectedMeetings = meetings;
  input.itemKey = [&salt](std::string_view identity) { return itemKey(identity, salt); };

  const auto [facts, rows] = ChapterBuilder::build(input);
  const std::string json = facts.jsonText();  // throws encodingFailed before anything is written

  YouProfileAttribution::deleteChapterFamilies(day, connection);
  connection.run(
      "INSERT OR REPLACE INTO you_profile_chapter_facts (day, version, facts_json) VALUES (?, ?, ?)",
      sqlArguments(day, kVersion, json));
  for (const auto& row : rows) {
    connection.run(
        "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
        "display_name, "
        "contribution_count, contribution_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        sqlArguments(day, row.family, row.arm, row.role, row.caseKey, row.identityKey, row.displayName,
                     row.count, row.durationMs));
  }
}

std::optional<std::vector<YouProfileChapterFactBuilder::CalendarMeeting>>
YouProfileChapterFactRow::loadCalendarMeetings(std::int64_t dayStart, std::int64_t dayEnd,
                                               Connection& connection) {
  std::optional<std::string> enabled;
  try {
    enabled = MetaStore::value(MetaStore::Key::calendarEnabled, connection);
  } catch (const SqlError&) {
    return std::nullopt;  // an unreadable setting counts as calendar reading off
  }
  if (enabled != "1") return std::nullopt;
  return connection.fetchAll<ChapterBuilder::CalendarMeeting>(
      "SELECT start_ts, end_ts, other_attendee_count, recurrence_id IS NOT NULL AS recurring, "
      "organizer_status, "
      "has_video_link FROM events WHERE deletion_state = 'active' AND is_all_day = 0 AND "
      "other_attendee_count > 0 "
      "AND start_ts < ? AND end_ts > ? ORDER BY start_ts, id",
      sqlArguments(dayEnd, dayStart), [](const Row& row) {
        return ChapterBuilder::CalendarMeeting{{row.int64("start_ts"), row.int64("end_ts")},
                                               row.int64("other_attendee_count"),
                                               row.int64("recurring") != 0,
                                               chapterOrganizerOf(row.optionalText("organizer_status")),
                                               row.int64("has_video_link") != 0};
      });
}

std::vector<YouProfileChapterFactBuilder::PlannedBlock> YouProfileChapterFactRow::loadPlannedBlocks(
    std::string_view day, std::int64_t dayStart, std::int64_t dayEnd, const ChapterPlannedBlockSource& plans,
    Connection& connection) {
  struct ChapterHoldRow {
    std::int64_t start = 0;
    std::int64_t holdMs = 0;
    std::optional<std::int64_t> intendedStreamID;
    std::optional<std::int64_t> eventID;
  };
  const auto holds = connection.fetchAll<ChapterHoldRow>(
      "SELECT planned_start_ts, hold_ms, intended_stream_id, event_id FROM hold_attainment "
      "WHERE day = ? AND hold_ms > 0 ORDER BY planned_start_ts, id",
      sqlArguments(day), [](const Row& row) {
        return ChapterHoldRow{row.int64("planned_start_ts"), row.int64("hold_ms"),
                              row.optionalInt64("intended_stream_id"), row.optionalInt64("event_id")};
      });
  const bool hasPlanLabels = connection.tableExists("plan_labels");
  std::map<std::int64_t, ChapterPlannedBlockSource::Label> labels;
  if (hasPlanLabels) {
    std::vector<std::int64_t> eventIDs;
    for (const auto& hold : holds) {
      if (hold.eventID) eventIDs.push_back(*hold.eventID);
    }
    if (!eventIDs.empty()) labels = plans.labelsForEvents(eventIDs, connection);
  }
  std::vector<ChapterBuilder::PlannedBlock> blocks;
  blocks.reserve(holds.size());
  for (const auto& hold : holds) {
    ChapterBuilder::PlannedBlock block;
    block.interval = {hold.start, hold.start + hold.holdMs};
    block.intendedStreamID = hold.intendedStreamID;
    const auto label = hold.eventID ? labels.find(*hold.eventID) : labels.end();
    if (label != labels.end()) {
      block.labelID = label->second.labelID;
      block.match = label->second.match;
    } else {
      block.match.streamID = hold.intendedStreamID;
    }
    blocks.push_back(std::move(block));
  }
  if (hasPlanLabels) {
    auto labelled = plans.labelledEvents(dayStart, dayEnd, connection);
    blocks.insert(blocks.end(), std::make_move_iterator(labelled.begin()),
                  std::make_move_iterator(labelled.end()));
  }
  return blocks;
}

std::vector<std::pair<std::string, YouProfileChapterFacts>> loadYouProfileChapterFacts(
    std::string_view beforeDay, Connection& connection) {
  std::vector<std::pair<std::string, std::string>> texts;
  connection.forEach(
      "SELECT day, facts_json FROM you_profile_chapter_facts WHERE day < ? AND version = 1 ORDER BY day",
      sqlArguments(beforeDay),
      [&texts](const Row& row) { texts.emplace_back(row.text("day"), row.text("facts_json")); });
  // A year of days holds kilobytes of JSON each: parsed on a few threads, each
  // day into its own place, so the order stays the days'.
  std::vector<std::optional<YouProfileChapterFacts>> parsed(texts.size());
  forEachSlice(texts.size(), kChapterFactParseThreads, kChapterFactDaysPerThread,
               [&](std::size_t first, std::size_t last) {
                 for (std::size_t i = first; i < last; ++i) {
                   parsed[i] = YouProfileChapterFacts::fromJSONText(texts[i].second);
                   // Each day's text goes once parsed, not with the last.
                   std::string().swap(texts[i].second);
                 }
               });
  std::vector<std::pair<std::string, YouProfileChapterFacts>> out;
  out.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (parsed[i]) out.emplace_back(std::move(texts[i].first), std::move(*parsed[i]));
  }
  return out;
}

std::vector<YouProfileRecordIdentity> YouProfileRecordIdentity::fetchTop(std::string_view family,
                                                                         std::string_view beforeDay,
                                                                         std::int64_t limit,
                                                                         Connection& connection) {
  return top(loadYouProfileIdentityDayTimes(family, beforeDay, connection), limit);
}

std::vector<YouProfileRecordIdentity> YouProfileRecordIdentity::top(const YouProfileIdentityDayTimes& times,
                                                                    std::int64_t limit) {
  constexpr std::int64_t kHourMs = 3'600'000;
  constexpr int kHourDays = 3;
  std::vector<YouProfileRecordIdentity> identities;
  for (const auto& [key, days] : times) {
    YouProfileRecordIdentity identity{key, {}, 0, static_cast<std::int64_t>(days.size())};
    int hourDays = 0;
    bool first = true;
    for (const auto& [day, time] : days) {
      identity.totalMs += time.ms;
      if (time.ms >= kHourMs) ++hourDays;
      if (first || time.name > identity.name) identity.name = time.name;
      first = false;
    }
    if (hourDays >= kHourDays) identities.push_back(std::move(identity));
  }
  std::sort(identities.begin(), identities.end(), [](const auto& a, const auto& b) {
    if (a.totalMs != b.totalMs) return a.totalMs > b.totalMs;
    if (a.name != b.name) return a.name < b.name;
    return a.key < b.key;
  });
  if (limit >= 0 && identities.size() > static_cast<std::size_t>(limit))
    identities.resize(static_cast<std::size_t>(limit));
  return identities;
}

std::optional<std::pair<std::int64_t, std::int64_t>> parseLoopMoveRole(std::string_view role) {
  constexpr std::string_view kFrom = "from";
  if (!role.starts_with(kFrom)) return std::nullopt;
  const auto to = role.find("to", kFrom.size());
  if (to == std::string_view::npos) return std::nullopt;
  const auto parseIndex = [](std::string_view text) -> std::optional<std::int64_t> {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      negative = text[0] == '-';
      i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') return std::nullopt;
      const int digit = c - '0';
      if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    return negative ? -value : value;
  };
  const auto from = parseIndex(role.substr(kFrom.size(), to - kFrom.size()));
  const auto toIndex = parseIndex(role.substr(to + 2));
  if (!from || !toIndex) return std::nullopt;
  return std::make_pair(*from, *toIndex);
}

}  // namespace orlune
