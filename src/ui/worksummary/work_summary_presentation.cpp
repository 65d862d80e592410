#include "ui/worksummary/work_summary_presentation.h"

#include <cmath>

#include "base/list_format.h"
#include "database/days/duration_labels.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/worksummary/work_category_name.h"

namespace orlune::WorkSummaryPresentation {

namespace {

constexpr LocalizedString kZeroDuration{"0m", "0m", "A duration of zero on the Insights cards"};
constexpr LocalizedString kUnderASecond{"< 1s", "< 1s", "A duration under one second on the Insights cards"};
constexpr LocalizedString kPercent{"%lld%%", "%lld%%", "A whole percentage. Placeholder: percent"};
constexpr LocalizedString kUnderOnePercent{"<1%", "<1%", "A positive share that rounds to 0 percent"};
constexpr LocalizedString kOverNinetyNine{">99%", ">99%",
                                          "A share that rounds to 100 percent without covering the whole"};
constexpr LocalizedString kRetainedShare{
    "%@ of %@ retained", "%@ of %@ retained",
    "The bucket detail's share of the retained-detail time. Placeholders: share, retained duration"};
constexpr LocalizedString kActivityType{"Activity Type", "Activity Type",
                                        "Title of the time mix by activity"};
constexpr LocalizedString kToolCategory{"Tool Category", "Tool Category",
                                        "Title of the time mix by tool category"};
constexpr LocalizedString kBackActivityType{"Back to Activity Type", "Back to Activity Type",
                                            "Back control of an activity's sources"};
constexpr LocalizedString kBackToolCategory{"Back to Tool Category", "Back to Tool Category",
                                            "Back control of a tool category's sources"};
constexpr LocalizedString kShowFewer{"Show fewer", "Show fewer", "Collapse an expanded list"};
constexpr LocalizedString kMoreActivityType{"Show 1 more activity type", "Show 1 more activity type",
                                            "Reveal the one hidden activity row"};
constexpr LocalizedString kMoreActivityTypes{"Show %lld more activity types", "Show %lld more activity types",
                                             "Reveal the hidden activity rows. Placeholder: count"};
constexpr LocalizedString kMoreCategory{"Show 1 more category", "Show 1 more category",
                                        "Reveal the one hidden tool category row"};
constexpr LocalizedString kMoreCategories{"Show %lld more categories", "Show %lld more categories",
                                          "Reveal the hidden tool category rows. Placeholder: count"};
constexpr LocalizedString kMoreSource{"Show 1 more source", "Show 1 more source",
                                      "Reveal the one hidden app or website"};
constexpr LocalizedString kMoreSources{"Show %lld more sources", "Show %lld more sources",
                                       "Reveal the hidden apps and websites. Placeholder: count"};
constexpr LocalizedString kOneMore{"1 more", "1 more", "The strip segment stands for the hidden mix rows"};
constexpr LocalizedString kManyMore{"%lld more", "%lld more",
                                    "The strip segment stands for the hidden mix rows. Placeholder: count"};
constexpr LocalizedString kSegmentSentence{"%@: %@, %@", "%@: %@, %@",
                                           "Spoken strip segment. Placeholders: name, duration, share"};
constexpr LocalizedString kTwoFigures{"%@, %@", "%@, %@", "Two spoken figures joined"};
constexpr LocalizedString kMixRow{"%@, %@. Opens sources", "%@, %@. Opens sources",
                                  "Spoken mix row. Placeholders: name, figures"};
constexpr LocalizedString kDetailHeading{
    "%@, %@, %@", "%@, %@, %@", "Spoken bucket heading. Placeholders: name, duration, retained share"};
constexpr LocalizedString kAppSource{"%@, app, %@", "%@, app, %@",
                                     "Spoken application source. Placeholders: name, duration"};
constexpr LocalizedString kWebsiteSource{"%@, website, %@", "%@, website, %@",
                                         "Spoken website source. Placeholders: name, duration"};
constexpr LocalizedString kOlderDays{"Older days add %@ with no mix or contributor detail.",
                                     "Older days add %@ with no mix or contributor detail.",
                                     "Recorded time kept without its mix detail. Placeholder: duration"};
constexpr LocalizedString kNoRecordedActivity{"No recorded activity in this period.",
                                              "No recorded activity in this period.",
                                              "The selected period has zero captured blocks"};
constexpr LocalizedString kDetailPruned{"Mix and source detail for this period is no longer kept.",
                                        "Mix and source detail for this period is no longer kept.",
                                        "Every recorded day in the period was pruned to its day total"};
constexpr LocalizedString kLatestDays{"Latest %lld of %lld days", "Latest %lld of %lld days",
                                      "A chart shows the latest days only. Placeholders: drawn, in period"};

constexpr std::string_view kUnclassified = "Unclassified";

const std::vector<WorkGlobalMixBucket>& mixOf(MixAxis axis, const WorkGlobalMetrics& metrics) {
  return axis == MixAxis::workType ? metrics.workTypeMix : metrics.categoryMix;
}

StripSegment bucketSegment(const WorkGlobalMixBucket& bucket, std::int64_t totalMs,
                           const Localizer& localizer) {
  return StripSegment{StripSegment::Kind::bucket, bucket.label, bucket.durationMs,
                      static_cast<double>(bucket.durationMs) / static_cast<double>(totalMs),
                      shareText(bucket.durationMs, totalMs, localizer).value_or(std::string())};
}

}  // namespace

std::string_view mixAxisRawValue(MixAxis axis) { return axis == MixAxis::workType ? "workType" : "category"; }

std::optional<MixAxis> mixAxisFromRawValue(std::string_view raw) {
  if (raw == "workType") return MixAxis::workType;
  if (raw == "category") return MixAxis::category;
  return std::nullopt;
}

std::string bucketKey(MixAxis axis, std::string_view label) {
  std::string key(mixAxisRawValue(axis));
  key.push_back(':');
  key.append(label);
  return key;
}

MixCardState MixCardState::togglingExpanded(MixAxis axis) const {
  MixCardState next = *this;
  if (next.expandedAxes.erase(axis) == 0) next.expandedAxes.insert(axis);
  return next;
}

MixCardState MixCardState::selecting(MixAxis axis, std::string_view label) const {
  MixCardState next = *this;
  next.selectedKey = bucketKey(axis, label);
  next.showsAllSources = false;
  return next;
}

MixCardState MixCardState::goingBack() const {
  MixCardState next = *this;
  next.selectedKey.reset();
  next.showsAllSources = false;
  return next;
}

MixCardState MixCardState::togglingSources() const {
  MixCardState next = *this;
  next.showsAllSources = !next.showsAllSources;
  return next;
}

std::string StripSegment::id() const { return kind == Kind::bucket ? "bucket:" + label : "remainder"; }

std::string durationText(std::int64_t ms, const Localizer& localizer) {
  if (ms <= 0) return localizer.text(kZeroDuration);
  if (ms < 1000) return localizer.text(kUnderASecond);
  return compactDuration(ms, localizer);
}

std::string percentText(std::int64_t percent, const Localizer& localizer) {
  return localizer.format(kPercent, {percent});
}

std::optional<std::string> shareText(std::int64_t partMs, std::int64_t wholeMs, const Localizer& localizer) {
  if (wholeMs < 1) return std::nullopt;
  const std::int64_t part = partMs < 1 ? 0 : partMs;
  if (part >= wholeMs) return percentText(100, localizer);
  // In double: a product of two large spans never overflows.
  const auto p = static_cast<std::int64_t>(
      std::llround(static_cast<double>(part) / static_cast<double>(wholeMs) * 100.0));
  if (part > 0 && p == 0) return localizer.text(kUnderOnePercent);
  if (p < 100) return percentText(p, localizer);
  return localizer.text(kOverNinetyNine);
}

std::string retainedShareText(std::int64_t partMs, std::int64_t retainedMs, const Localizer& localizer) {
  std::string share = shareText(partMs, retainedMs, localizer).value_or(percentText(0, localizer));
  return localizer.format(kRetainedShare, {std::move(share), durationText(retainedMs, localizer)});
}

std::string axisTitle(MixAxis axis, const Localizer& localizer) {
  return localizer.text(axis == MixAxis::workType ? kActivityType : kToolCategory);
}

std::string backLabel(MixAxis axis, const Localizer& localizer) {
  return localizer.text(axis == MixAxis::workType ? kBackActivityType : kBackToolCategory);
}

std::string bucketDisplayLabel(std::string_view label, MixAxis axis, const Localizer& localizer) {
  return axis == MixAxis::workType ? localizedHistoryActivityName(label, localizer)
                                   : localizedWorkCategoryName(label, localizer);
}

std::string revealToggleLabel(std::optional<MixAxis> axis, std::int64_t hiddenCount, bool expanded,
                              const Localizer& localizer) {
  if (expanded) return localizer.text(kShowFewer);
  const bool one = hiddenCount == 1;
  if (!axis) return one ? localizer.text(kMoreSource) : localizer.format(kMoreSources, {hiddenCount});
  if (*axis == MixAxis::workType) {
    return one ? localizer.text(kMoreActivityType) : localizer.format(kMoreActivityTypes, {hiddenCount});
  }
  return one ? localizer.text(kMoreCategory) : localizer.format(kMoreCategories, {hiddenCount});
}

std::string remainderLabel(std::int64_t mergedCount, const Localizer& localizer) {
  return mergedCount == 1 ? localizer.text(kOneMore) : localizer.format(kManyMore, {mergedCount});
}

std::vector<StripSegment> stripSegments(const std::vector<WorkGlobalMixBucket>& buckets, std::int64_t totalMs,
                                        bool showAll, const Localizer& localizer) {
  std::vector<StripSegment> segments;
  if (totalMs < 1) return segments;
  if (showAll) {
    for (const WorkGlobalMixBucket& bucket : buckets) {
      if (bucket.durationMs >= 1) segments.push_back(bucketSegment(bucket, totalMs, localizer));
    }
    return segments;
  }
  const LeadingRows<WorkGlobalMixBucket> leading = leadingRows(buckets, 3);
  for (const WorkGlobalMixBucket& bucket : leading.visible)
    segments.push_back(bucketSegment(bucket, totalMs, localizer));
  std::int64_t merged = 0;
  std::int64_t remainderMs = 0;
  for (const WorkGlobalMixBucket& bucket : leading.hidden) {
    if (bucket.label == kUnclassified) {
      segments.push_back(bucketSegment(bucket, totalMs, localizer));
    } else {
      ++merged;
      // Each bucket is a part of the total, so the sum stays below it; a
      // negative (corrupt) bucket only lowers it.
      remainderMs += bucket.durationMs;
    }
  }
  if (merged > 0) {
    segments.push_back(StripSegment{StripSegment::Kind::remainder, remainderLabel(merged, localizer),
                                    remainderMs,
                                    static_cast<double>(remainderMs) / static_cast<double>(totalMs),
                                    shareText(remainderMs, totalMs, localizer).value_or(std::string())});
  }
  std::erase_if(segments, [](const StripSegment& segment) { return segment.durationMs < 1; });
  return segments;
}

std::string stripAccessibilityText(const std::vector<StripSegment>& segments, MixAxis axis,
                                   const Localizer& localizer) {
  std::vector<std::string> sentences;
  sentences.reserve(segments.size());
  for (const StripSegment& segment : segments) {
    std::string label = segment.kind == StripSegment::Kind::bucket
                            ? bucketDisplayLabel(segment.label, axis, localizer)
                            : segment.label;
    sentences.push_back(localizer.format(
        kSegmentSentence, {std::move(label), durationText(segment.durationMs, localizer), segment.share}));
  }
  return joinedListText(sentences);
}

std::string mixRowAccessibilityLabel(std::string_view label, MixAxis axis, std::int64_t ms,
                                     std::int64_t totalMs, const std::optional<std::string>& change,
                                     const Localizer& localizer) {
  std::string figures = durationText(ms, localizer);
  if (auto share = shareText(ms, totalMs, localizer)) {
    figures = localizer.format(kTwoFigures, {std::move(figures), std::move(*share)});
  }
  if (change) figures = localizer.format(kTwoFigures, {std::move(figures), *change});
  return localizer.format(kMixRow, {bucketDisplayLabel(label, axis, localizer), std::move(figures)});
}

std::string detailHeadingAccessibilityLabel(std::string_view label, MixAxis axis, std::int64_t ms,
                                            std::int64_t retainedMs, const Localizer& localizer) {
  return localizer.format(kDetailHeading,
                          {bucketDisplayLabel(label, axis, localizer), durationText(ms, localizer),
                           retainedShareText(ms, retainedMs, localizer)});
}

std::string sourceAccessibilityLabel(const HistoryContribution& source, const Localizer& localizer) {
  return localizer.format(source.kind == HistoryContribution::Kind::app ? kAppSource : kWebsiteSource,
                          {source.name, durationText(source.durationMs, localizer)});
}

MixStatus mixStatus(const WorkGlobalMetrics& metrics, const Localizer& localizer) {
  if (metrics.totalMs < 1) return MixStatus{MixEmptyReason::noRecordedActivity, std::nullopt};
  if (metrics.retainedDetailMs < 1) return MixStatus{MixEmptyReason::detailPruned, std::nullopt};
  MixStatus status;
  if (metrics.detailUnavailableMs >= 1) {
    status.footnote = localizer.format(kOlderDays, {compactDuration(metrics.detailUnavailableMs, localizer)});
  }
  return status;
}

std::string emptyText(MixEmptyReason reason, const Localizer& localizer) {
  return localizer.text(reason == MixEmptyReason::noRecordedActivity ? kNoRecordedActivity : kDetailPruned);
}

std::optional<WorkGlobalMixBucket> selectedBucket(MixAxis axis, const WorkGlobalMetrics& metrics, bool ready,
                                                  const std::optional<std::string>& key) {
  if (!ready || !key) return std::nullopt;
  for (const WorkGlobalMixBucket& bucket : mixOf(axis, metrics)) {
    if (bucketKey(axis, bucket.label) == *key) return bucket;
  }
  return std::nullopt;
}

MixCardState reconciledMixState(const MixCardState& state, const WorkGlobalMetrics& metrics, bool ready) {
  if (!ready) {
    MixCardState next = state;
    next.showsAllSources = false;
    return next;
  }
  if (!state.selectedKey) return state;
  for (const MixAxis axis : kMixAxes) {
    if (selectedBucket(axis, metrics, true, state.selectedKey)) return state;
  }
  return state.goingBack();
}

std::optional<std::string> dayWindowCaption(const DayWindow& window, const Localizer& localizer) {
  const auto drawn = static_cast<std::int64_t>(window.days.size());
  if (drawn >= window.totalCount) return std::nullopt;
  return localizer.format(kLatestDays, {drawn, static_cast<std::int64_t>(window.totalCount)});
}

}  // namespace orlune::WorkSummaryPresentation
