#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/day/day_rollup.h"
#include "model/day/summary_segment.h"

namespace orlune {

// The phrases a narrated day summary is assembled from. Every phrase is a
// localised entry keyed by its English text ("%@" for each value, "%lld"
// for a number), apart from six "summary." keys. Values that keep their own
// emphasis are placed as template markers; plain values are placed directly.

// A localised sentence whose values are segment lists, each placed as a
// marker: the translation may move them, each keeps its own segments.
SummarySegments summaryLocalizedSegments(const Localizer& localizer, const LocalizedString& entry,
                                         std::vector<SummarySegments> values);

// Time of day. The six bucket labels have localised nouns and adverbials
// ("late at night" under "summary.time.lateNight.noun" and
// ".adverbial"); another label is its own noun, and its own adverbial unless
// it begins with "the " ("in " + label then, not localised).
std::string summaryTimeOfDayNoun(std::string_view bucketLabel, const Localizer& localizer = Localizer{});
std::string summaryTimeOfDayAdverbial(std::string_view bucketLabel, const Localizer& localizer = Localizer{});
// True for a label said as a subject: it begins with "the " or is "midday".
bool summaryLabelLeadsWithSubject(std::string_view bucketLabel);
// The first character (grapheme) upper-cased by the root locale's rules.
std::string summaryCapitalized(std::string_view text);

// Variant tables: wording names the renderer picks by seed.
inline constexpr std::array<std::string_view, 2> kSummaryBriefVariants{"first", "second"};
inline constexpr std::array<std::string_view, 3> kSummarySingleVariants{"mostly", "mainly", "largely"};
inline constexpr std::array<std::string_view, 2> kSummaryAnchoredVariants{"across", "spread"};
inline constexpr std::array<std::string_view, 2> kSummaryOpeningVariants{"went", "mostly"};
inline constexpr std::array<std::string_view, 3> kSummaryDetailVariants{"dash", "mostly", "mainly"};
inline constexpr std::array<std::string_view, 4> kSummaryLaterVariants{"after", "from", "then", "later"};

// (seed + salt × 0x9E3779B97F4A7C15) mod 2^64 mod the table's length; ""
// for an empty table.
std::string_view summaryVariant(std::span<const std::string_view> table, std::uint64_t seed,
                                std::uint64_t salt);
// ((seed mod length) + offset) mod length: consecutive offsets take
// consecutive members.
std::string_view summaryRotatingVariant(std::span<const std::string_view> table, std::uint64_t seed,
                                        std::uint64_t offset);

// The bucket's categories worth naming: at least 12 %, at most two, the
// second dropped when under 25 % and less than half the first.
std::vector<BucketCategory> summaryNamedCategories(const BucketBreakdown& bucket);
// Each named category's name (emphasis category) and " (n%)" (accent; left
// out for a lone category of 90 % or more), joined as a list; "other work"
// when none is named.
SummarySegments summaryActivitySegments(const BucketBreakdown& bucket,
                                        const Localizer& localizer = Localizer{});
// " (n%)" with emphasis accent.
SummarySegment summaryPercentSegment(std::int64_t pct, const Localizer& localizer = Localizer{});

// "label (duration)" with the thing's icon, emphasis accent; a label of 41
// characters or more is cut to 39, trimmed, and ends in "…".
SummarySegment summaryThingSegment(std::string_view label, std::string_view duration, const SummaryIcon& icon,
                                   const Localizer& localizer = Localizer{});
// The first two bucket things as thing segments, joined as a list.
SummarySegments summaryBucketThingSegments(const std::vector<BucketThing>& things,
                                           const Localizer& localizer = Localizer{});
// The first `limit` day-level things, the same way.
SummarySegments summaryRollupThingSegments(const std::vector<RollupThing>& things, std::size_t limit,
                                           const Localizer& localizer = Localizer{});

// Nothing; one list as it is; "a and b"; "a, b and c" (a fourth and later
// list are left out).
SummarySegments summaryJoinedList(std::vector<SummarySegments> lists,
                                  const Localizer& localizer = Localizer{});

// "the day", one noun, "a and b", "a through z".
std::string summaryBucketSpan(const std::vector<BucketBreakdown>& buckets,
                              const Localizer& localizer = Localizer{});
// "over the day", one adverbial, "between a and b", "from a through z".
std::string summaryDayTimeSpan(const std::vector<BucketBreakdown>& buckets,
                               const Localizer& localizer = Localizer{});
// The buckets among whose top things one has exactly this label.
std::vector<BucketBreakdown> summaryBucketsContaining(std::string_view thingLabel,
                                                      const std::vector<BucketBreakdown>& buckets);

// "thing (duration) in the morning" under "summary.steady.detail".
SummarySegments summarySteadyDetail(const BucketThing& thing, std::string_view bucketLabel,
                                    const Localizer& localizer = Localizer{});
// "into the afternoon", "through late at night".
std::string summaryContinuation(std::string_view bucketLabel, const Localizer& localizer = Localizer{});
// The bucket's activity, with its things by the rotating detail wording
// ("activity — things", "activity, mostly things", "activity, mainly
// things"); the activity alone for a bucket without things.
SummarySegments summaryBucketDetail(const BucketBreakdown& bucket, std::uint64_t seed,
                                    std::size_t bucketIndex, const Localizer& localizer = Localizer{});

// Appends one plain segment unless the text is empty.
void appendPlainSegment(std::string text, SummarySegments& segments);

}  // namespace orlune
