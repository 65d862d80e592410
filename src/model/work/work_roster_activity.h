#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class StreamOwnershipSnapshot;
class WorkBlockOwners;
struct Block;

// One item's activity inside one stream, prepared for the roster search:
// its label, the distinct texts it was seen with (its label, applications,
// source applications, site domains and page paths, in order of first
// appearance, one per line) folded for matching without case or accents,
// and the time of its blocks the stream owns.
struct WorkRosterActivity {
  std::int64_t thingID = 0;
  std::string label;  // "" when the label map has none
  std::string searchText;
  std::int64_t durationMs = 0;

  bool operator==(const WorkRosterActivity&) const = default;

  // Per stream, one entry per item with a block the stream owns over the
  // block's own span (no day filter), by thing id. The duplicate test is
  // exact, before folding: texts that differ only in case or accents are
  // both kept. Pure; never fails.
  static std::map<std::int64_t, std::vector<WorkRosterActivity>> byStream(
      const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership,
      const std::map<std::int64_t, std::string>& labels);
  // The same with the blocks' owners looked up beforehand.
  static std::map<std::int64_t, std::vector<WorkRosterActivity>> byStream(
      const std::vector<Block>& blocks, const WorkBlockOwners& owners,
      const std::map<std::int64_t, std::string>& labels);
};

// The search text of an item seen with `fields` (distinct, in order of
// first appearance) under `label` (none when the label map has none).
std::string workRosterSearchText(const std::string* label, const std::vector<std::string>& fields);
// The same of fields viewed where they are kept.
std::string workRosterSearchText(const std::string* label, const std::vector<std::string_view>& fields);

// The values of one block the activity reads.
struct WorkRosterActivityBlock {
  std::int64_t thingID = 0;
  std::string_view appName;  // display name
  std::optional<std::string_view> sourceAppName;
  std::optional<std::string_view> siteDomain;
  std::optional<std::string_view> url;
  std::int64_t durationMs = 0;
};

// The activity of byStream built one owned block at a time, for walks that
// build other figures from the same blocks.
class WorkRosterActivityBuilder {
 public:
  // denseThingIdLimit: that of the blocks to come (see stream_thing_index.h).
  explicit WorkRosterActivityBuilder(std::optional<std::int64_t> denseThingIdLimit);
  ~WorkRosterActivityBuilder();
  WorkRosterActivityBuilder(const WorkRosterActivityBuilder&) = delete;
  WorkRosterActivityBuilder& operator=(const WorkRosterActivityBuilder&) = delete;

  // A block its stream owns.
  void add(const Block& block, std::int64_t stream);
  void add(const WorkRosterActivityBlock& block, std::int64_t stream);
  // The same with the number of the block's (stream, thing) pair in an
  // index the caller keeps over the same blocks (a StreamThingIndex), for
  // walks that number the pairs once for several builders. A builder is
  // fed through one of the two kinds only.
  void add(const Block& block, std::int64_t stream, std::size_t pair);
  void add(const WorkRosterActivityBlock& block, std::int64_t stream, std::size_t pair);
  // Once, after the last block.
  std::map<std::int64_t, std::vector<WorkRosterActivity>> finish(
      const std::map<std::int64_t, std::string>& labels);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orlune
