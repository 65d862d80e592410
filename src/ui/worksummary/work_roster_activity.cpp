#include "ui/worksummary/work_roster_activity.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "ui/worksummary/search_folding.h"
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
  // stream → thing → accumulator; ordered by thing for a stable result.
  std::unordered_map<std::int64_t, std::map<std::int64_t, RosterActivityAccumulator>> streams;
  RosterUrlPaths urlPaths;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    const auto stream = ownership.owner(*block.thingID, block.start, block.end);
    if (!stream) continue;
    auto& things = streams[*stream];
    auto [at, created] = things.try_emplace(*block.thingID);
    RosterActivityAccumulator& acc = at->second;
    if (created) {
      if (const auto label = labels.find(*block.thingID); label != labels.end())
        acc.texts.offer(label->second);
    }
    acc.texts.offer(block.appName);
    if (block.sourceAppName) acc.texts.offer(*block.sourceAppName);
    if (block.siteDomain) acc.texts.offer(*block.siteDomain);
    if (block.url && *block.url != acc.lastUrl) {
      if (const auto& path = urlPaths.pathOf(*block.url)) acc.texts.offer(*path);
      acc.lastUrl = *block.url;
    }
    acc.durationMs += block.durationMs;
  }

  std::map<std::int64_t, std::vector<WorkRosterActivity>> result;
  for (auto& [streamID, things] : streams) {
    std::vector<WorkRosterActivity> list;
    list.reserve(things.size());
    for (auto& [thing, acc] : things) {
      std::string joined;
      for (const std::string& field : acc.texts.fields()) {
        if (!joined.empty()) joined += '\n';
        joined += field;
      }
      const auto label = labels.find(thing);
      list.push_back(WorkRosterActivity{thing, label == labels.end() ? std::string() : label->second,
                                        foldedForSearch(joined), acc.durationMs});
    }
    result.emplace(streamID, std::move(list));
  }
  return result;
}

}  // namespace orlune
