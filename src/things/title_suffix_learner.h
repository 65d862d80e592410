#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// Learns the tail an application appends to every one of its window titles
// (" - Docs", " · Wiki"): the longest tail, starting at a title separator,
// that at least minimumShare of the distinct titles end with.
//
// Titles are compared in NFC and bounded in length; only the last
// kMaxLearnedSuffixBytes bytes of a title can form a tail.
std::optional<std::string> learnTitleSuffix(const std::vector<std::string>& titles, int minimumTitles,
                                            double minimumShare);

inline constexpr std::size_t kMaxLearnedSuffixBytes = 512;
inline constexpr int kLearnedSuffixMinimumTitles = 5;
inline constexpr double kLearnedSuffixMinimumShare = 0.6;
inline constexpr std::size_t kLearnedSuffixMinimumCharacters = 4;
inline constexpr std::int64_t kLearnedSuffixWindowMs = 1'814'400'000;  // 21 days

// One row of the recent-titles query.
struct RecordedWindowTitle {
  std::optional<std::string> bundleID;
  std::optional<std::string> windowTitle;
  bool operator==(const RecordedWindowTitle&) const = default;
};

struct LearnedTitleSuffix {
  std::string bundleID;
  std::string suffix;
  bool operator==(const LearnedTitleSuffix&) const = default;
};

// The statements of the refresh, which runs in the maintenance pass: one read
// of the titles recorded since now minus kLearnedSuffixWindowMs, then, in one
// write, the delete and one insert per learned suffix (bundle id, suffix, now).
inline constexpr const char* kRecentWindowTitlesSql =
    "SELECT DISTINCT bundle_id, window_title FROM blocks\n"
    "WHERE window_title IS NOT NULL AND window_title != '' AND start_ts >= ?";
inline constexpr const char* kDeleteLearnedTitleSuffixesSql = "DELETE FROM learned_title_suffixes";
inline constexpr const char* kInsertLearnedTitleSuffixSql =
    "INSERT INTO learned_title_suffixes (bundle_id, suffix, updated_at)\nVALUES (?, ?, ?)";

// The suffix of every application whose recent titles yield one of at least
// four characters, in ascending order of bundle identifier. Rows without a
// bundle identifier or a title are skipped.
std::vector<LearnedTitleSuffix> learnTitleSuffixes(const std::vector<RecordedWindowTitle>& rows);

}  // namespace orlune
