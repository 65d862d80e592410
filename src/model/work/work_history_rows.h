#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orlune {

struct Block;

// Texts kept once each and named by a small number: the whole history has
// a million blocks but only a few thousand distinct applications, sites,
// days and pages.
class WorkHistoryTexts {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  WorkHistoryTexts() = default;
  // The table points into its own texts: copies start from scratch.
  WorkHistoryTexts(const WorkHistoryTexts& other);
  WorkHistoryTexts& operator=(const WorkHistoryTexts& other);
  WorkHistoryTexts(WorkHistoryTexts&&) noexcept = default;
  WorkHistoryTexts& operator=(WorkHistoryTexts&&) noexcept = default;

  std::uint32_t intern(std::string_view text);
  // Only for a number intern gave.
  std::string_view view(std::uint32_t id) const { return texts_[id]; }
  std::optional<std::string_view> optionalView(std::uint32_t id) const {
    return id == kNone ? std::nullopt : std::optional<std::string_view>(texts_[id]);
  }
  std::size_t size() const { return texts_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::deque<std::string> texts_;  // stable addresses for the table's keys
  std::unordered_map<std::string_view, std::uint32_t, Hash, std::equal_to<>> ids_;
};

// One block as the whole-history figures read it: its span, its thing and
// the texts they use, named in the rows' text table (kNone when absent).
struct WorkHistoryRow {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t durationMs = 0;
  std::int64_t thingID = 0;
  bool hasThing = false;
  std::uint32_t day = WorkHistoryTexts::kNone;
  std::uint32_t appName = WorkHistoryTexts::kNone;  // display name, always present
  std::uint32_t sourceAppName = WorkHistoryTexts::kNone;
  std::uint32_t bundleID = WorkHistoryTexts::kNone;  // always present
  std::uint32_t siteDomain = WorkHistoryTexts::kNone;
  std::uint32_t url = WorkHistoryTexts::kNone;
};

// Blocks in a narrow form, for walks over the whole history: about a tenth
// of the memory of the blocks themselves and no text held twice.
class WorkHistoryRows {
 public:
  // The blocks' values the rows keep, in the blocks' order.
  static WorkHistoryRows of(const std::vector<Block>& blocks);

  // A block's values as a row keeps them, its texts viewed where they lie
  // (a statement's current row, a block).
  struct Values {
    std::int64_t id = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t durationMs = 0;
    std::optional<std::int64_t> thingID;
    std::optional<std::string_view> day;
    std::string_view appName;
    std::optional<std::string_view> sourceAppName;
    std::string_view bundleID;
    std::optional<std::string_view> siteDomain;
    std::optional<std::string_view> url;
  };

  // A block's values, its texts viewed in the block.
  static Values valuesOf(const Block& block);

  void reserve(std::size_t count) { rows_.reserve(count); }
  // Appends a block; runs of blocks with the same texts skip the table.
  void add(const Block& block);
  void add(const Values& values);
  // Appends another list's rows after these, their texts named in this
  // list's table: rows read in parts, appended in order, equal the rows read
  // whole.
  void append(const WorkHistoryRows& other);
  // Orders the rows by start, then end, then id (stably), when they are not.
  void sortByStart();

  const std::vector<WorkHistoryRow>& rows() const { return rows_; }
  const WorkHistoryTexts& texts() const { return texts_; }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

 private:
  // The last text met in one column and its number.
  struct LastText {
    std::string text;
    std::uint32_t id = WorkHistoryTexts::kNone;
  };
  std::uint32_t internColumn(LastText& last, std::string_view text);
  std::uint32_t internOptionalColumn(LastText& last, const std::optional<std::string_view>& text) {
    return text ? internColumn(last, *text) : WorkHistoryTexts::kNone;
  }

  std::vector<WorkHistoryRow> rows_;
  WorkHistoryTexts texts_;
  LastText lastDay_, lastAppName_, lastSourceAppName_, lastBundleID_, lastSiteDomain_, lastUrl_;
};

}  // namespace orlune
