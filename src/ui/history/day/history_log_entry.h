#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "model/day/history_contribution.h"

namespace orlune {

// Which block a log line stands for: a stored block by its id, or the open
// block capture has not written yet (id 0).
struct HistoryLogEntryIdentity {
  std::optional<std::int64_t> persisted;  // none: the open block

  bool operator==(const HistoryLogEntryIdentity&) const = default;

  static HistoryLogEntryIdentity ofBlockID(std::int64_t id) {
    return id == 0 ? HistoryLogEntryIdentity{} : HistoryLogEntryIdentity{id};
  }
  bool isSyntheticOpen() const { return !persisted; }
};

// One line of a stretch's activity log.
struct HistoryLogEntry {
  HistoryLogEntryIdentity identity;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t durationMs = 0;
  bool isInProgress = false;  // the open block
  std::string title;
  std::optional<std::string> subtitle;
  std::string activity;  // canonical activity name
  // The block's contributor with the block's duration and start.
  HistoryContribution contributor;
  // For a site visited in another application than the one shown as its
  // source: that application's name, shown instead of the site's.
  std::optional<std::string> contributorDisplayName;

  bool operator==(const HistoryLogEntry&) const = default;

  static HistoryLogEntry fromBlock(const Block& block);
};

// The activity log of a stretch: holds the blocks only and derives each line
// when it is read, so a long stretch costs nothing until it is shown. The
// blocks are shared between copies; two logs are equal when their blocks are.
class HistoryLogEntries {
 public:
  HistoryLogEntries() = default;
  explicit HistoryLogEntries(std::vector<Block> blocks)
      : blocks_(std::make_shared<const std::vector<Block>>(std::move(blocks))) {}
  // Shares blocks another value already holds.
  explicit HistoryLogEntries(std::shared_ptr<const std::vector<Block>> blocks) : blocks_(std::move(blocks)) {}

  const std::vector<Block>& blocks() const;
  std::size_t size() const { return blocks_ ? blocks_->size() : 0; }
  bool empty() const { return size() == 0; }
  // The line of the block at `index` (0 ≤ index < size()).
  HistoryLogEntry operator[](std::size_t index) const { return HistoryLogEntry::fromBlock(blocks()[index]); }
  // The identity of the line at `index` without deriving the line.
  HistoryLogEntryIdentity identityAt(std::size_t index) const {
    return HistoryLogEntryIdentity::ofBlockID(blocks()[index].id);
  }

  bool operator==(const HistoryLogEntries& other) const;

 private:
  std::shared_ptr<const std::vector<Block>> blocks_;
};

// A line's position in a log and its identity; identified by the identity.
struct HistoryLogEntryPosition {
  std::size_t index = 0;
  HistoryLogEntryIdentity id;
  bool operator==(const HistoryLogEntryPosition&) const = default;
};

// The positions of a log's lines, read without deriving the lines.
class HistoryLogEntryPositions {
 public:
  explicit HistoryLogEntryPositions(HistoryLogEntries entries) : entries_(std::move(entries)) {}
  std::size_t size() const { return entries_.size(); }
  HistoryLogEntryPosition operator[](std::size_t index) const { return {index, entries_.identityAt(index)}; }

 private:
  HistoryLogEntries entries_;
};

}  // namespace orlune
