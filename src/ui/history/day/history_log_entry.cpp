#include "ui/history/day/history_log_entry.h"

#include "model/day/canonical_work_type_name.h"
#include "ui/history/day/history_block_title.h"

namespace orlune {

namespace {

const std::vector<Block>& emptyHistoryLogBlocks() {
  static const std::vector<Block> empty;
  return empty;
}

}  // namespace

HistoryLogEntry HistoryLogEntry::fromBlock(const Block& block) {
  HistoryLogEntry entry;
  entry.identity = HistoryLogEntryIdentity::ofBlockID(block.id);
  entry.start = block.start;
  entry.end = block.end;
  entry.durationMs = block.durationMs;
  entry.isInProgress = block.id == 0;
  HistoryBlockTitle lines = blockTitleAndSubtitle(block);
  entry.title = std::move(lines.title);
  entry.subtitle = std::move(lines.subtitle);
  entry.activity = canonicalWorkTypeName(block.workType ? *block.workType : block.activityType);
  auto contributor = HistoryContribution::forBlock(block);
  if (contributor.kind == HistoryContribution::Kind::browser && block.sourceAppName &&
      *block.sourceAppName != block.appName) {
    entry.contributorDisplayName = block.appName;
  }
  entry.contributor = HistoryContribution{contributor.kind, std::move(contributor.key),
                                          std::move(contributor.name), block.durationMs, block.start};
  return entry;
}

const std::vector<Block>& HistoryLogEntries::blocks() const {
  return blocks_ ? *blocks_ : emptyHistoryLogBlocks();
}

bool HistoryLogEntries::operator==(const HistoryLogEntries& other) const {
  return blocks_ == other.blocks_ || blocks() == other.blocks();
}

}  // namespace orlune
