#include "ui/history/day/history_stream_insight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "database/days/duration_labels.h"
#include "model/streams/stream_summary.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {

namespace {

constexpr std::int64_t kMomentumWeekMs = 5'400'000;
constexpr std::int64_t kSustainedStretchMs = 2'700'000;
constexpr std::int64_t kSustainedStepMs = 900'000;

constexpr LocalizedString kInsightThisStretch{"This stretch", "This stretch",
                                              "History stream insight metric label: this stretch's time"};
constexpr LocalizedString kInsightTasks{"Tasks", "Tasks",
                                        "History stream insight metric label: the stretch's recorded tasks"};
constexpr LocalizedString kInsightStreamThisWeek{
    "Stream this week", "Stream this week", "History stream insight metric label: the stream's week time"};
constexpr LocalizedString kInsightWeekShare{
    "Week share", "Week share", "History stream insight metric label: share of the stream's week"};
constexpr LocalizedString kInsightDayShare{
    "Day share", "Day share", "History stream insight metric label: share of the day's stream time"};
constexpr LocalizedString kInsightStreamToday{"Stream today", "Stream today",
                                              "History stream insight metric label: the stream's time today"};
constexpr LocalizedString kInsightPosition{"Position", "Position",
                                           "History stream insight metric label: which stretch of the day"};
constexpr LocalizedString kInsightGap{
    "Gap", "Gap", "History stream insight metric label: time since the stream's last stretch"};
constexpr LocalizedString kInsightAppsAndSites{"Apps + sites", "Apps + sites",
                                               "History stream insight metric label: apps and sites used"};
constexpr LocalizedString kInsightApps{"Apps", "Apps", "History stream insight metric label: apps used"};
constexpr LocalizedString kInsightSites{"Sites", "Sites", "History stream insight metric label: sites used"};
constexpr LocalizedString kInsightPositionValue{
    "%lld of %lld", "%lld of %lld", "History stream insight position value. Placeholders: position, count"};
constexpr LocalizedString kInsightFirstStretch{
    "First stretch", "First stretch", "History stream insight gap value for the stream's first stretch"};

constexpr LocalizedString kMomentumKicker{"Cross-day momentum", "Cross-day momentum",
                                          "History stream insight kicker: work continuing across the week"};
constexpr LocalizedString kMomentumHeadline{
    "%lld%% of this stream\xE2\x80\x99s week", "%lld%% of this stream\xE2\x80\x99s week",
    "History stream insight headline. Placeholder: the stretch's share of the stream's week"};
constexpr LocalizedString kMomentumExplanation{
    "This stretch made a measurable contribution to work continuing across the week.",
    "This stretch made a measurable contribution to work continuing across the week.",
    "History stream insight explanation for cross-day momentum"};
constexpr LocalizedString kConcentrationKicker{"Day concentration", "Day concentration",
                                               "History stream insight kicker: the day's largest stretch"};
constexpr LocalizedString kConcentrationHeadline{
    "%lld%% of today\xE2\x80\x99s stream time", "%lld%% of today\xE2\x80\x99s stream time",
    "History stream insight headline. Placeholder: the stretch's share of the day's stream time"};
constexpr LocalizedString kConcentrationExplanation{
    "This was the largest connected stretch recorded today.",
    "This was the largest connected stretch recorded today.",
    "History stream insight explanation for day concentration"};
constexpr LocalizedString kReentryKicker{"Return pattern", "Return pattern",
                                         "History stream insight kicker: the stream was returned to"};
constexpr LocalizedString kReentryReturnedHeadline{
    "Returned after %@", "Returned after %@",
    "History stream insight headline. Placeholder: the gap since the stream's previous stretch"};
constexpr LocalizedString kReentryFirstHeadline{
    "First of %lld stretches today", "First of %lld stretches today",
    "History stream insight headline. Placeholder: the stream's stretch count today"};
constexpr LocalizedString kReentryExplanation{
    "This was stretch %lld of %lld for the stream today.",
    "This was stretch %lld of %lld for the stream today.",
    "History stream insight explanation. Placeholders: position, stretch count"};
constexpr LocalizedString kSustainedKicker{"Sustained stretch", "Sustained stretch",
                                           "History stream insight kicker: one long stretch"};
constexpr LocalizedString kSustainedHeadline{
    "%@ tracked in one stretch", "%@ tracked in one stretch",
    "History stream insight headline. Placeholder: the stretch's duration"};
constexpr LocalizedString kSustainedExplanation{
    "One connected stream stretch carried most of this work forward.",
    "One connected stream stretch carried most of this work forward.",
    "History stream insight explanation for a sustained stretch"};
constexpr LocalizedString kBreadthKicker{"Workflow breadth", "Workflow breadth",
                                         "History stream insight kicker: many tools and sites"};
constexpr LocalizedString kBreadthHeadline{
    "Moved across %lld tools and sites", "Moved across %lld tools and sites",
    "History stream insight headline. Placeholder: count of apps and sites"};
constexpr LocalizedString kBreadthExplanation{
    "This stream drew on a broader set of places than a single-app workflow.",
    "This stream drew on a broader set of places than a single-app workflow.",
    "History stream insight explanation for workflow breadth"};
constexpr LocalizedString kNeutralKicker{"Stream snapshot", "Stream snapshot",
                                         "History stream insight kicker when no pattern stands out"};
constexpr LocalizedString kNeutralExplanation{
    "No single pattern stands out strongly yet.", "No single pattern stands out strongly yet.",
    "History stream insight explanation when no pattern stands out"};

struct InsightCandidate {
  std::int64_t score = 0;
  HistoryStreamInsightKind kind = HistoryStreamInsightKind::neutral;
  std::string kicker;
  std::string headline;
  std::string explanation;
  std::vector<HistoryStreamInsightMetric> metrics;
};

std::string percentValueText(std::int64_t percent) { return std::to_string(percent) + "%"; }

// The details of each stream in detail order, then by start (stable).
using InsightSiblings = std::unordered_map<std::int64_t, std::vector<const HistoryStretchDetail*>>;

InsightSiblings insightSiblingsByStream(const std::vector<HistoryStretchDetail>& details) {
  InsightSiblings groups;
  for (const HistoryStretchDetail& detail : details) groups[detail.identity.streamID].push_back(&detail);
  for (auto& [stream, group] : groups) {
    std::stable_sort(
        group.begin(), group.end(),
        [](const HistoryStretchDetail* a, const HistoryStretchDetail* b) { return a->start < b->start; });
  }
  return groups;
}

std::optional<HistoryStretchIdentity> topStretchOf(const std::vector<HistoryDayStream>& streams,
                                                   const InsightSiblings& groups) {
  if (streams.empty()) return std::nullopt;
  const auto found = groups.find(streams.front().streamID);
  if (found == groups.end() || found->second.empty()) return std::nullopt;
  std::vector<const HistoryStretchDetail*> ordered = found->second;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const HistoryStretchDetail* a, const HistoryStretchDetail* b) {
                     if (a->summary.durationMs != b->summary.durationMs)
                       return a->summary.durationMs > b->summary.durationMs;
                     return a->start < b->start;
                   });
  return ordered.front()->identity;
}

}  // namespace

std::string_view rawValue(HistoryStreamInsightKind kind) {
  switch (kind) {
    case HistoryStreamInsightKind::crossDayMomentum:
      return "crossDayMomentum";
    case HistoryStreamInsightKind::dayConcentration:
      return "dayConcentration";
    case HistoryStreamInsightKind::sustainedStretch:
      return "sustainedStretch";
    case HistoryStreamInsightKind::reentry:
      return "reentry";
    case HistoryStreamInsightKind::workflowBreadth:
      return "workflowBreadth";
    case HistoryStreamInsightKind::neutral:
      return "neutral";
  }
  return {};
}

std::optional<HistoryStreamInsightKind> historyStreamInsightKind(std::string_view raw) {
  for (auto kind : {HistoryStreamInsightKind::crossDayMomentum, HistoryStreamInsightKind::dayConcentration,
                    HistoryStreamInsightKind::sustainedStretch, HistoryStreamInsightKind::reentry,
                    HistoryStreamInsightKind::workflowBreadth, HistoryStreamInsightKind::neutral}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::int64_t historyPercent(std::int64_t partMs, std::int64_t wholeMs) {
  if (partMs < 1 || wholeMs < 1) return 0;
  return std::llround(static_cast<double>(partMs) / static_cast<double>(wholeMs) * 100.0);
}

std::optional<HistoryStretchIdentity> HistoryStreamInsight::topStretch(
    const std::vector<HistoryDayStream>& streams, const std::vector<HistoryStretchDetail>& details) {
  return topStretchOf(streams, insightSiblingsByStream(details));
}

std::vector<HistoryStreamInsight> historyStreamInsights(const std::vector<HistoryDayStream>& streams,
                                                        const std::vector<HistoryStretchDetail>& details,
                                                        const std::vector<StreamSummary>& weeklyStreams,
                                                        const Localizer& localizer) {
  std::int64_t dayStreamMs = 0;
  std::unordered_map<std::int64_t, const HistoryDayStream*> streamByID;
  for (const HistoryDayStream& stream : streams) {
    dayStreamMs += stream.durationMs;
    streamByID.emplace(stream.streamID, &stream);
  }
  std::unordered_map<std::int64_t, const StreamSummary*> weeklyByID;
  for (const StreamSummary& summary : weeklyStreams) weeklyByID.emplace(summary.id, &summary);
  const InsightSiblings groups = insightSiblingsByStream(details);
  const std::optional<HistoryStretchIdentity> top = topStretchOf(streams, groups);

  std::vector<HistoryStreamInsight> insights;
  insights.reserve(details.size());
  for (const HistoryStretchDetail& detail : details) {
    const auto stream = streamByID.find(detail.identity.streamID);
    if (stream == streamByID.end()) continue;

    const std::int64_t stretchMs = detail.summary.durationMs;
    const std::int64_t tasks = detail.summary.observationCount;
    const auto apps = static_cast<std::int64_t>(detail.summary.appContributions.size());
    const auto sites = static_cast<std::int64_t>(detail.summary.browserContributions.size());
    const std::int64_t tools = apps + sites;
    const std::int64_t streamToday = stream->second->durationMs;
    const auto weekly = weeklyByID.find(detail.identity.streamID);
    const std::int64_t streamWeek =
        std::max(weekly == weeklyByID.end() ? std::int64_t{0} : weekly->second->totalMs, streamToday);
    const std::int64_t dayShare = historyPercent(stretchMs, dayStreamMs);
    const std::int64_t weekShare = historyPercent(stretchMs, streamWeek);

    std::vector<const HistoryStretchDetail*> alone{&detail};
    const auto group = groups.find(detail.identity.streamID);
    const std::vector<const HistoryStretchDetail*>& siblings = group == groups.end() ? alone : group->second;
    const auto count = static_cast<std::int64_t>(siblings.size());
    std::int64_t position = 0;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i]->identity == detail.identity) {
        position = static_cast<std::int64_t>(i);
        break;
      }
    }
    const bool hasSiblingBefore = position > 0;
    std::int64_t gap = 0;
    if (hasSiblingBefore) {
      const __int128 raw =
          static_cast<__int128>(detail.start) - siblings[static_cast<std::size_t>(position) - 1]->end;
      gap = raw < 0 ? 0 : static_cast<std::int64_t>(std::min<__int128>(raw, INT64_MAX));
    }

    const HistoryStreamInsightMetric thisStretch{localizer.text(kInsightThisStretch),
                                                 compactDuration(stretchMs, localizer)};
    const HistoryStreamInsightMetric tasksMetric{localizer.text(kInsightTasks), std::to_string(tasks)};

    std::vector<InsightCandidate> candidates;
    if (streamWeek >= kMomentumWeekMs && weekShare >= 10) {
      candidates.push_back({weekShare + 100,
                            HistoryStreamInsightKind::crossDayMomentum,
                            localizer.text(kMomentumKicker),
                            localizer.format(kMomentumHeadline, {weekShare}),
                            localizer.text(kMomentumExplanation),
                            {thisStretch,
                             {localizer.text(kInsightStreamThisWeek), compactDuration(streamWeek, localizer)},
                             {localizer.text(kInsightWeekShare), percentValueText(weekShare)}}});
    }
    if (top && *top == detail.identity && dayShare >= 35) {
      candidates.push_back(
          {dayShare + 90,
           HistoryStreamInsightKind::dayConcentration,
           localizer.text(kConcentrationKicker),
           localizer.format(kConcentrationHeadline, {dayShare}),
           localizer.text(kConcentrationExplanation),
           {thisStretch,
            {localizer.text(kInsightDayShare), percentValueText(dayShare)},
            {localizer.text(kInsightStreamToday), compactDuration(streamToday, localizer)}}});
    }
    if (count >= 2) {
      std::string headline =
          hasSiblingBefore ? localizer.format(kReentryReturnedHeadline, {compactDuration(gap, localizer)})
                           : localizer.format(kReentryFirstHeadline, {count});
      candidates.push_back(
          {std::min<std::int64_t>(count, 10) + 84,
           HistoryStreamInsightKind::reentry,
           localizer.text(kReentryKicker),
           std::move(headline),
           localizer.format(kReentryExplanation, {position + 1, count}),
           {thisStretch,
            {localizer.text(kInsightPosition),
             localizer.format(kInsightPositionValue, {position + 1, count})},
            {localizer.text(kInsightGap),
             hasSiblingBefore ? compactDuration(gap, localizer) : localizer.text(kInsightFirstStretch)}}});
    }
    if (stretchMs >= kSustainedStretchMs) {
      candidates.push_back(
          {std::min<std::int64_t>(stretchMs / kSustainedStepMs, 18) + 72,
           HistoryStreamInsightKind::sustainedStretch,
           localizer.text(kSustainedKicker),
           localizer.format(kSustainedHeadline, {compactDuration(stretchMs, localizer)}),
           localizer.text(kSustainedExplanation),
           {thisStretch, tasksMetric, {localizer.text(kInsightAppsAndSites), std::to_string(tools)}}});
    }
    if (tools >= 4) {
      candidates.push_back({std::min<std::int64_t>(tools, 12) + 52,
                            HistoryStreamInsightKind::workflowBreadth,
                            localizer.text(kBreadthKicker),
                            localizer.format(kBreadthHeadline, {tools}),
                            localizer.text(kBreadthExplanation),
                            {{localizer.text(kInsightApps), std::to_string(apps)},
                             {localizer.text(kInsightSites), std::to_string(sites)},
                             tasksMetric}});
    }

    HistoryStreamInsight insight;
    insight.identity = detail.identity;
    if (candidates.empty()) {
      insight.kind = HistoryStreamInsightKind::neutral;
      insight.kicker = localizer.text(kNeutralKicker);
      insight.explanation = localizer.text(kNeutralExplanation);
      insight.metrics = {thisStretch, tasksMetric};
    } else {
      const auto winner = std::min_element(candidates.begin(), candidates.end(),
                                           [](const InsightCandidate& a, const InsightCandidate& b) {
                                             if (a.score != b.score) return a.score > b.score;
                                             return rawValue(a.kind) < rawValue(b.kind);
                                           });
      insight.kind = winner->kind;
      insight.kicker = std::move(winner->kicker);
      insight.headline = std::move(winner->headline);
      insight.explanation = std::move(winner->explanation);
      insight.metrics = std::move(winner->metrics);
    }
    insights.push_back(std::move(insight));
  }
  return insights;
}

}  // namespace orlune
