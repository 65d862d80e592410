#include "ui/worksummary/work_roster_activity.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "ui/worksummary/search_folding.h"
#include "ui/worksummary/stream_thing_index.h"
#include "ui/worksummary/url_search_path.h"

namespace orlune {

namespace {

// Distinct texts in order of first appearance. Most items have a handful,
// found by a linear scan; an item seen with many (a site with many paths)
// gets an index.
class RosterActivityTexts {
 public:
  void offer(std::string_view text) {
    if (text.empty() || contains(text)) return;
    fields_.emplace_back(text);
    if (index_) {
      index_->insert(fields_.back());
    } else if (fields_.size() > kLinearLimit) {
      index_.emplace(fields_.begin(), fields_.end());
    }
  }
  const std::vector<std::string>& fields() const { return fields_; }

 private:
  static constexpr std::size_t kLinearLimit = 24;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  bool contains(std::string_view text) const {
    if (index_) return index_->find(text) != index_->end();
    for (const std::string& field : fields_) {
      if (field == text) return true;
    }
    return false;
  }
  std::vector<std::string> fields_;
  std::optional<std::unordered_set<std::string, Hash, std::equal_to<>>> index_;
};

struct RosterActivityAccumulator {
  RosterActivityTexts texts;
  std::int64_t durationMs = 0;
  std::string lastUrl;  // a run of blocks on one page parses its URL once
};

// Paths of the URLs met so far: most blocks revisit a few pages.
class RosterUrlPaths {
 public:
  const std::optional<std::string>& pathOf(const std::string& url) {
    if (auto found = paths_.find(url); found != paths_.end()) return found->second;
    if (paths_.size() >= kLimit) {
      scratch_ = urlSearchPath(url);
      return scratch_;
    }
    return paths_.emplace(url, urlSearchPath(url)).first->second;
  }

 private:
  static constexpr std::size_t kLimit = 200'000;
  std::unordered_map<std::string, std::optional<std::string>> paths_;
  std::optional<std::string> scratch_;
};

}  // namespace

std::map<std::int64_t, std::vector<WorkRosterActivity>> WorkRosterActivity::byStream(
    const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership,
    const std::map<std::int64_t, std::string>& labels) {
  struct Entry {
    std::int64_t stream = 0;
    std::int64_t thing = 0;
    const std::string* label = nullptr;
    RosterActivityAccumulator acc;
  };
  // (stream, thing) → entry; runs of blocks of one item skip the lookup.
  std::vector<Entry> entries;
  StreamThingIndex index(blocks);
  std::size_t last = SIZE_MAX;
  RosterUrlPaths urlPaths;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    const auto stream = ownership.owner(*block.thingID, block.start, block.end);
    if (!stream) continue;
    if (last == SIZE_MAX || entries[last].stream != *stream || entries[last].thing != *block.thingID) {
      const auto [at, created] = index.find(*stream, *block.thingID);
      last = at;
      if (created) {
        Entry& entry = entries.emplace_back();
        entry.stream = *stream;
        entry.thing = *block.thingID;
      }
    }
    RosterActivityAccumulator& acc = entries[last].acc;
    acc.texts.offer(block.appName);
    if (block.sourceAppName) acc.texts.offer(*block.sourceAppName);
    if (block.siteDomain) acc.texts.offer(*block.siteDomain);
    if (block.url && *block.url != acc.lastUrl) {
      if (const auto& path = urlPaths.pathOf(*block.url)) acc.texts.offer(*path);
      acc.lastUrl = *block.url;
    }
    acc.durationMs += block.durationMs;
  }

  // The labels, looked up in one ordered walk of the label map rather than
  // a tree search per item.
  std::vector<std::pair<std::int64_t, const std::string*>> thingLabels;
  thingLabels.reserve(entries.size());
  for (const Entry& entry : entries) thingLabels.emplace_back(entry.thing, nullptr);
  std::sort(thingLabels.begin(), thingLabels.end());
  thingLabels.erase(std::unique(thingLabels.begin(), thingLabels.end()), thingLabels.end());
  auto label = labels.begin();
  for (auto& [thing, text] : thingLabels) {
    while (label != labels.end() && label->first < thing) ++label;
    if (label != labels.end() && label->first == thing) text = &label->second;
  }
  for (Entry& entry : entries) {
    const auto found = std::lower_bound(thingLabels.begin(), thingLabels.end(),
                                        std::pair<std::int64_t, const std::string*>(entry.thing, nullptr));
    entry.label = found->second;
  }

  // Per stream, by thing.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.stream != b.stream ? a.stream < b.stream : a.thing < b.thing;
  });
  std::map<std::int64_t, std::vector<WorkRosterActivity>> result;
  auto hint = result.end();
  for (Entry& entry : entries) {
    if (hint == result.end() || hint->first != entry.stream) {
      hint = result.emplace_hint(result.end(), entry.stream, std::vector<WorkRosterActivity>());
    }
    // The label comes first: it was the first text the item offered.
    std::string joined;
    const bool labelled = entry.label != nullptr && !entry.label->empty();
    if (labelled) joined = *entry.label;
    for (const std::string& field : entry.acc.texts.fields()) {
      if (labelled && field == *entry.label) continue;
      if (!joined.empty()) joined += '\n';
      joined += field;
    }
    hint->second.push_back(WorkRosterActivity{entry.thing, entry.label ? *entry.label : std::string(),
                                              foldedForSearch(joined), entry.acc.durationMs});
  }
  return result;
}

}  // namespace orlune
