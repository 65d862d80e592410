#include "ui/history/day/history_block_title.h"

#include "database/records/block.h"

namespace orlune {

HistoryBlockTitle blockTitleAndSubtitle(const Block& block) {
  if (block.entity && !block.entity->empty()) return {*block.entity, block.appName};
  if (block.windowTitle) return {block.appName, block.windowTitle};
  return {block.appName, block.url};
}

}  // namespace orlune
