#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/localization.h"
#include "model/day/history_contribution.h"
#include "model/work/work_global_metrics.h"

namespace orlune::WorkSummaryPresentation {

// The texts, rows and state behind every card of the Insights summary.
// Pure: nothing here reads the database or keeps state.

enum class MixAxis { workType, category };
inline constexpr MixAxis kMixAxes[] = {MixAxis::workType, MixAxis::category};

std::string_view mixAxisRawValue(MixAxis axis);
// Exactly "workType" or "category"; nothing for any other text.
std::optional<MixAxis> mixAxisFromRawValue(std::string_view raw);
// The axis raw value, ":" and the label as stored.
std::string bucketKey(MixAxis axis, std::string_view label);

// The state the two mix cards share: the open bucket (by key), the cards
// showing every row, and whether the open bucket lists all its sources.
struct MixCardState {
  std::optional<std::string> selectedKey;
  std::set<MixAxis> expandedAxes;
  bool showsAllSources = false;
  bool operator==(const MixCardState&) const = default;

  // The card callbacks.
  MixCardState togglingExpanded(MixAxis axis) const;
  MixCardState selecting(MixAxis axis, std::string_view label) const;
  MixCardState goingBack() const;
  MixCardState togglingSources() const;
};

template <typename Row>
struct LeadingRows {
  std::vector<Row> visible;
  std::vector<Row> hidden;
  bool operator==(const LeadingRows&) const = default;
};

template <typename Row>
struct ListReveal {
  std::vector<Row> rows;
  std::optional<std::string> toggleLabel;
  bool operator==(const ListReveal&) const = default;
};

struct StripSegment {
  enum class Kind { bucket, remainder };
  Kind kind = Kind::bucket;
  std::string label;  // a bucket's stored label; the remainder's count text
  std::int64_t durationMs = 0;
  double fraction = 0;
  std::string share;
  bool operator==(const StripSegment&) const = default;
  // "bucket:" and the label, or "remainder".
  std::string id() const;
};

struct DayWindow {
  std::vector<WorkGlobalDay> days;
  int totalCount = 0;
  bool operator==(const DayWindow&) const = default;
};

enum class MixEmptyReason { noRecordedActivity, detailPruned };

struct MixStatus {
  std::optional<MixEmptyReason> emptyReason;
  std::optional<std::string> footnote;
  bool operator==(const MixStatus&) const = default;
};

// "0m" for 0 ms or less, "< 1s" under a second, else the compact duration.
std::string durationText(std::int64_t ms, const Localizer& localizer = Localizer{});
std::string percentText(std::int64_t percent, const Localizer& localizer = Localizer{});
// 100% only when the part covers the whole, "<1%" and ">99%" at the edges,
// nothing when the whole is below 1 ms.
std::optional<std::string> shareText(std::int64_t partMs, std::int64_t wholeMs,
                                     const Localizer& localizer = Localizer{});
std::string retainedShareText(std::int64_t partMs, std::int64_t retainedMs,
                              const Localizer& localizer = Localizer{});
std::string axisTitle(MixAxis axis, const Localizer& localizer = Localizer{});
std::string backLabel(MixAxis axis, const Localizer& localizer = Localizer{});
std::string bucketDisplayLabel(std::string_view label, MixAxis axis,
                               const Localizer& localizer = Localizer{});

template <typename Row>
LeadingRows<Row> leadingRows(const std::vector<Row>& rows, int limit) {
  const std::size_t n = std::min(rows.size(), static_cast<std::size_t>(std::max(limit, 0)));
  LeadingRows<Row> result;
  result.visible.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
  result.hidden.assign(rows.begin() + static_cast<std::ptrdiff_t>(n), rows.end());
  return result;
}

std::string revealToggleLabel(std::optional<MixAxis> axis, std::int64_t hiddenCount, bool expanded,
                              const Localizer& localizer = Localizer{});

template <typename Row>
ListReveal<Row> listReveal(const LeadingRows<Row>& leading, std::optional<MixAxis> axis, bool expanded,
                           const Localizer& localizer = Localizer{}) {
  ListReveal<Row> result;
  result.rows = leading.visible;
  if (leading.hidden.empty()) return result;
  if (expanded) result.rows.insert(result.rows.end(), leading.hidden.begin(), leading.hidden.end());
  result.toggleLabel =
      revealToggleLabel(axis, static_cast<std::int64_t>(leading.hidden.size()), expanded, localizer);
  return result;
}

std::vector<StripSegment> stripSegments(const std::vector<WorkGlobalMixBucket>& buckets, std::int64_t totalMs,
                                        bool showAll, const Localizer& localizer = Localizer{});
std::string remainderLabel(std::int64_t mergedCount, const Localizer& localizer = Localizer{});
// One sentence per segment, joined by the locale's list formatter.
std::string stripAccessibilityText(const std::vector<StripSegment>& segments, MixAxis axis,
                                   const Localizer& localizer = Localizer{});

std::string mixRowAccessibilityLabel(std::string_view label, MixAxis axis, std::int64_t ms,
                                     std::int64_t totalMs, const std::optional<std::string>& change,
                                     const Localizer& localizer = Localizer{});
std::string detailHeadingAccessibilityLabel(std::string_view label, MixAxis axis, std::int64_t ms,
                                            std::int64_t retainedMs,
                                            const Localizer& localizer = Localizer{});
std::string sourceAccessibilityLabel(const HistoryContribution& source,
                                     const Localizer& localizer = Localizer{});

MixStatus mixStatus(const WorkGlobalMetrics& metrics, const Localizer& localizer = Localizer{});
std::string emptyText(MixEmptyReason reason, const Localizer& localizer = Localizer{});

// The bucket of the axis whose key is `key`, when ready.
std::optional<WorkGlobalMixBucket> selectedBucket(MixAxis axis, const WorkGlobalMetrics& metrics, bool ready,
                                                  const std::optional<std::string>& key);
// The state kept consistent with new figures or a new ready flag.
MixCardState reconciledMixState(const MixCardState& state, const WorkGlobalMetrics& metrics, bool ready);

std::optional<std::string> dayWindowCaption(const DayWindow& window,
                                            const Localizer& localizer = Localizer{});

}  // namespace orlune::WorkSummaryPresentation
