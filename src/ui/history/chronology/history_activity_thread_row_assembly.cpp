#include "ui/history/chronology/history_activity_thread_row_assembly.h"

#include <optional>
#include <utility>

#include "model/day/stable_hash.h"
#include "ui/history/chronology/history_activity_thread_row_plan.h"
#include "ui/history/chronology/history_stretch_story.h"
#include "ui/history/day/canonical_history_blocks.h"
#include "ui/history/day/history_sentence_markers.h"
#include "ui/history/day/history_stream_sentences.h"

namespace orlune {

namespace {

// What one run of the rows carries from card to card.
struct RowStoryRun {
  std::unordered_map<std::string, HistoryStretchStoryValue> memo;
  std::optional<std::string> lastLead;
};

const HistoryStretchStoryValue& storyOfStretch(const StreamStretch& stretch, const std::string& key,
                                               const HistoryRowSources& sources, RowStoryRun& run,
                                               const Localizer& localizer) {
  if (const auto hit = run.memo.find(key); hit != run.memo.end()) return hit->second;
  const auto input = sources.storyInputs.find(key);
  auto make = [&](std::uint64_t seed) {
    return input != sources.storyInputs.end()
               ? historyStretchStory(input->second, seed, localizer)
               : historyStretchStoryFromBlocks(stretch.blocks, seed, localizer);
  };
  const std::uint64_t seed = stableHash(key);
  HistoryStretchStoryValue story = make(seed);
  std::optional<std::string> lead = summaryLeadText(story.subtitle);
  if (lead && run.lastLead && *lead == *run.lastLead) {
    story = make(seed + 1);
    lead = summaryLeadText(story.subtitle);
  }
  run.lastLead = std::move(lead);
  return run.memo.emplace(key, std::move(story)).first->second;
}

HistoryCardRow assembleCardRow(const HistoryProvisionalRow& row, std::size_t index,
                               const HistoryRowPlan& plan, const HistoryRowSources& sources, RowStoryRun& run,
                               const Localizer& localizer) {
  const StreamStretch& s = *row.stretch;
  const StreamSummary& stream = *plan.streamIndex.at(s.streamID);
  static const SharedDayList kNoDays;
  const auto days = sources.observationDays.find(s.streamID);
  const SharedDayList& observationDays = days != sources.observationDays.end() ? days->second : kNoDays;

  HistoryCardRow card;
  card.role = row.role;
  card.streamID = s.streamID;
  card.title = stream.name;
  card.streamSummary =
      streamContextSentence(stream, static_cast<std::int64_t>(observationDays.size()), localizer);
  if (row.role != HistoryCardRole::tail) {
    const HistoryStretchStoryValue& story = storyOfStretch(s, row.key, sources, run, localizer);
    card.subtitle = story.subtitle;
    card.activities = story.activities;
    card.activityRemainder = story.remainder;
  }
  card.observationDays = observationDays;
  card.start = s.start;
  card.end = s.end;
  card.isOpen = s.isOpen;
  if (const auto summary = sources.summaries.find(row.key); summary != sources.summaries.end()) {
    card.summary = summary->second;
  } else {
    card.summary = HistoryStretchSummary::of(canonicalHistoryBlocks(s.blocks));
  }
  if (const auto side = plan.sides.find(row.key); side != plan.sides.end()) card.wrapSide = side->second;
  if (const auto inset = plan.wrapInsetSteps.find(row.key); inset != plan.wrapInsetSteps.end())
    card.wrapInsetSteps = inset->second;
  card.leftInsetSteps = plan.leftInsetSteps[index];
  card.rightInsetSteps = plan.rightInsetSteps[index];
  card.legs = plan.legs[index];
  return card;
}

std::vector<HistoryActivityThreadRow> assembleRows(
    const std::vector<const StreamStretch*>& stretches,
    const std::vector<const HistoryActivityThreadAnnotation*>& annotations,
    const std::vector<const HistoryMeeting*>& meetings, const HistoryRowSources& sources,
    const Localizer& localizer) {
  const HistoryRowPlan plan =
      planHistoryActivityThreadRows(stretches, sources.streams, annotations, meetings);
  RowStoryRun run;
  std::vector<HistoryActivityThreadRow> rows;
  rows.reserve(plan.rows.size());
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    const HistoryProvisionalRow& row = plan.rows[i];
    switch (row.kind) {
      case HistoryProvisionalRow::Kind::card:
        rows.push_back({assembleCardRow(row, i, plan, sources, run, localizer)});
        break;
      case HistoryProvisionalRow::Kind::meeting: {
        const HistoryMeeting& meeting = *row.meeting;
        HistoryMeetingRow meetingRow;
        meetingRow.meeting = meeting;
        meetingRow.title = meeting.cardTitle(localizer);
        meetingRow.summary = meeting.cardSummary(localizer);
        std::vector<const StreamStretch*> embedded;
        embedded.reserve(meeting.embeddedStretches.size());
        for (const StreamStretch& s : meeting.embeddedStretches) embedded.push_back(&s);
        // The cards inside start their own run: their stories do not see the
        // cards outside.
        for (HistoryActivityThreadRow& inner : assembleRows(embedded, {}, {}, sources, localizer)) {
          if (auto* card = std::get_if<HistoryCardRow>(&inner.value))
            meetingRow.embeddedRows.push_back(std::move(*card));
        }
        meetingRow.leftInsetSteps = plan.leftInsetSteps[i];
        meetingRow.rightInsetSteps = plan.rightInsetSteps[i];
        meetingRow.legs = plan.legs[i];
        for (const HistoryActivityThreadRow& earlier : rows) {
          const HistoryMeetingRow* other = earlier.asMeeting();
          if (other != nullptr && other->meeting.start == meeting.start && other->meeting.end == meeting.end)
            ++meetingRow.ordinal;
        }
        rows.push_back({std::move(meetingRow)});
        break;
      }
      case HistoryProvisionalRow::Kind::annotation:
        rows.push_back({HistoryActivityThreadAnnotationRow{*row.annotation, plan.leftInsetSteps[i],
                                                           plan.rightInsetSteps[i], plan.legs[i]}});
        break;
    }
  }
  return rows;
}

}  // namespace

HistoryRowSources HistoryRowSources::of(const HistoryDayPresentation& presentation,
                                        std::vector<StreamSummary> streams,
                                        DayListsByStream observationDays) {
  HistoryRowSources sources;
  sources.streams = std::move(streams);
  sources.observationDays = std::move(observationDays);
  sources.summaries.reserve(presentation.stretchDetails.size());
  sources.storyInputs.reserve(presentation.stretchDetails.size());
  for (const HistoryStretchDetail& detail : presentation.stretchDetails) {
    const std::string key = detail.identity.id();
    sources.summaries.emplace(key, detail.summary);
    sources.storyInputs.emplace(key, detail.storyInput);
  }
  return sources;
}

std::vector<HistoryActivityThreadRow> historyActivityThreadRows(
    const std::vector<const StreamStretch*>& stretches,
    const std::vector<const HistoryActivityThreadAnnotation*>& annotations,
    const std::vector<HistoryMeeting>& meetings, const HistoryRowSources& sources,
    const Localizer& localizer) {
  std::vector<const HistoryMeeting*> meetingPointers;
  meetingPointers.reserve(meetings.size());
  for (const HistoryMeeting& meeting : meetings) meetingPointers.push_back(&meeting);
  return assembleRows(stretches, annotations, meetingPointers, sources, localizer);
}

std::vector<HistoryActivityThreadRow> historyActivityThreadRows(
    const std::vector<StreamStretch>& stretches,
    const std::vector<HistoryActivityThreadAnnotation>& annotations,
    const std::vector<HistoryMeeting>& meetings, const HistoryRowSources& sources,
    const Localizer& localizer) {
  std::vector<const StreamStretch*> stretchPointers;
  for (const StreamStretch& s : stretches) stretchPointers.push_back(&s);
  std::vector<const HistoryActivityThreadAnnotation*> notePointers;
  for (const HistoryActivityThreadAnnotation& note : annotations) notePointers.push_back(&note);
  return historyActivityThreadRows(stretchPointers, notePointers, meetings, sources, localizer);
}

}  // namespace orlune
