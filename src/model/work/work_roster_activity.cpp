#include "model/work/work_roster_activity.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "model/work/search_folding.h"
#include "model/work/stream_thing_index.h"
#include "model/work/url_search_path.h"
#include "model/work/work_block_owners.h"

namespace orlune {

// Named rather than anonymous: the builder's state holds them.
namespace roster_activity_parts {

// Distinct texts in order of first appearance. Most items have a handful,
// found by a linear scan; an item seen with many (a site with many paths)
// gets an index.
class RosterActivityTexts {
 public:
  void offer(std::string_view text) {
    if (text.empty() || contains(text)) return;
    add(text);
  }
  // The same, trying first the field the hint names (the field this kind
  // of text matched last time) and leaving it naming the field matched.
  void offer(std::string_view text, std::size_t& hint) {
    if (text.empty()) return;
    if (hint < fields_.size() && fields_[hint] == text) return;
    if (const auto at = find(text)) {
      hint = *at;
      return;
    }
    hint = fields_.size();
    add(text);
  }
  const std::vector<std::string>& fields() const { return fields_; }

 private:
  void add(std::string_view text) {
    fields_.emplace_back(text);
    if (index_) {
      index_->emplace(fields_.back(), fields_.size() - 1);
    } else if (fields_.size() > kLinearLimit) {
      index_.emplace();
      for (std::size_t i = 0; i < fields_.size(); ++i) index_->emplace(fields_[i], i);
    }
  }
  static constexpr std::size_t kLinearLimit = 24;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  bool contains(std::string_view text) const { return find(text).has_value(); }
  std::optional<std::size_t> find(std::string_view text) const {
    if (index_) {
      const auto found = index_->find(text);
      if (found == index_->end()) return std::nullopt;
      return found->second;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i] == text) return i;
    }
    return std::nullopt;
  }
  std::vector<std::string> fields_;
  std::optional<std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>> index_;
};

struct RosterActivityAccumulator {
  RosterActivityTexts texts;
  // The fields the last application, source application, site and page
  // path matched.
  std::size_t appHint = SIZE_MAX;
  std::size_t sourceHint = SIZE_MAX;
  std::size_t siteHint = SIZE_MAX;
  std::size_t pathHint = SIZE_MAX;
  std::int64_t durationMs = 0;
  std::string lastUrl;  // a run of blocks on one page parses its URL once
};

// Paths of the URLs met so far: most blocks revisit a few pages.
class RosterUrlPaths {
 public:
  const std::optional<std::string>& pathOf(std::string_view url) {
    if (auto found = paths_.find(url); found != paths_.end()) return found->second;
    if (paths_.size() >= kLimit) {
      scratch_ = urlSearchPath(url);
      return scratch_;
    }
    return paths_.emplace(std::string(url), urlSearchPath(url)).first->second;
  }

 private:
  static constexpr std::size_t kLimit = 200'000;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::optional<std::string>, Hash, std::equal_to<>> paths_;
  std::optional<std::string> scratch_;
};

WorkRosterActivityBlock activityValuesOf(const Block& block) {
  WorkRosterActivityBlock values;
  values.thingID = *block.thingID;
  values.appName = block.appName;
  if (block.sourceAppName) values.sourceAppName = *block.sourceAppName;
  if (block.siteDomain) values.siteDomain = *block.siteDomain;
  if (block.url) values.url = *block.url;
  values.durationMs = block.durationMs;
  return values;
}

}  // namespace roster_activity_parts

using namespace roster_activity_parts;

std::map<std::int64_t, std::vector<WorkRosterActivity>> WorkRosterActivity::byStream(
    const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership,
    const std::map<std::int64_t, std::string>& labels) {
  return byStream(blocks, WorkBlockOwners(blocks, ownership), labels);
}

std::map<std::int64_t, std::vector<WorkRosterActivity>> WorkRosterActivity::byStream(
    const std::vector<Block>& blocks, const WorkBlockOwners& owners,
    const std::map<std::int64_t, std::string>& labels) {
  WorkRosterActivityBuilder builder(owners.denseThingIdLimit());
  for (std::size_t blockAt = 0; blockAt < blocks.size(); ++blockAt) {
    if (owners.owned(blockAt)) builder.add(blocks[blockAt], owners.stream(blockAt));
  }
  return builder.finish(labels);
}

namespace {

template <typename Field>
std::string joinedSearchText(const std::string* label, const std::vector<Field>& fields) {
  // The label comes first: it was the first text the item offered.
  std::string joined;
  const bool labelled = label != nullptr && !label->empty();
  if (labelled) joined = *label;
  for (const Field& field : fields) {
    if (labelled && field == *label) continue;
    if (!joined.empty()) joined += '\n';
    joined += field;
  }
  return foldedForSearch(joined);
}

}  // namespace

std::string workRosterSearchText(const std::string* label, const std::vector<std::string>& fields) {
  return joinedSearchText(label, fields);
}

std::string workRosterSearchText(const std::string* label, const std::vector<std::string_view>& fields) {
  return joinedSearchText(label, fields);
}

struct WorkRosterActivityBuilder::State {
  struct Entry {
    bool used = false;  // false for a pair none of whose blocks came here
    std::int64_t stream = 0;
    std::int64_t thing = 0;
    const std::string* label = nullptr;
    RosterActivityAccumulator acc;
  };
  // (stream, thing) → entry; runs of blocks of one item skip the lookup.
  std::vector<Entry> entries;
  StreamThingIndex index;
  std::size_t last = SIZE_MAX;
  RosterUrlPaths urlPaths;

  explicit State(std::optional<std::int64_t> denseThingIdLimit) : index(denseThingIdLimit) {}
};

WorkRosterActivityBuilder::WorkRosterActivityBuilder(std::optional<std::int64_t> denseThingIdLimit)
    : state_(std::make_unique<State>(denseThingIdLimit)) {}

WorkRosterActivityBuilder::~WorkRosterActivityBuilder() = default;

void WorkRosterActivityBuilder::add(const Block& block, std::int64_t stream) {
  add(activityValuesOf(block), stream);
}

void WorkRosterActivityBuilder::add(const WorkRosterActivityBlock& block, std::int64_t stream) {
  State& s = *state_;
  if (s.last == SIZE_MAX || s.entries[s.last].stream != stream || s.entries[s.last].thing != block.thingID) {
    s.last = s.index.find(stream, block.thingID).first;
  }
  add(block, stream, s.last);
}

void WorkRosterActivityBuilder::add(const Block& block, std::int64_t stream, std::size_t pair) {
  add(activityValuesOf(block), stream, pair);
}

void WorkRosterActivityBuilder::add(const WorkRosterActivityBlock& block, std::int64_t stream,
                                    std::size_t pair) {
  State& s = *state_;
  auto& entries = s.entries;
  if (pair >= entries.size()) entries.resize(std::max(pair + 1, 2 * entries.size()));
  State::Entry& entry = entries[pair];
  if (!entry.used) {
    entry.used = true;
    entry.stream = stream;
    entry.thing = block.thingID;
  }
  RosterActivityAccumulator& acc = entry.acc;
  acc.texts.offer(block.appName, acc.appHint);
  if (block.sourceAppName) acc.texts.offer(*block.sourceAppName, acc.sourceHint);
  if (block.siteDomain) acc.texts.offer(*block.siteDomain, acc.siteHint);
  if (block.url && *block.url != acc.lastUrl) {
    if (const auto& path = s.urlPaths.pathOf(*block.url)) acc.texts.offer(*path, acc.pathHint);
    acc.lastUrl.assign(*block.url);
  }
  acc.durationMs += block.durationMs;
}

std::map<std::int64_t, std::vector<WorkRosterActivity>> WorkRosterActivityBuilder::finish(
    const std::map<std::int64_t, std::string>& labels) {
  using Entry = State::Entry;
  auto& entries = state_->entries;
  std::erase_if(entries, [](const Entry& entry) { return !entry.used; });
  // The labels, looked up in one ordered walk of the label map rather than
  // a tree search per item, unless the items are few beside the map (the
  // labels of a longer history than the blocks').
  std::vector<std::pair<std::int64_t, const std::string*>> thingLabels;
  thingLabels.reserve(entries.size());
  for (const Entry& entry : entries) thingLabels.emplace_back(entry.thing, nullptr);
  std::sort(thingLabels.begin(), thingLabels.end());
  thingLabels.erase(std::unique(thingLabels.begin(), thingLabels.end()), thingLabels.end());
  if (thingLabels.size() * 16 < labels.size()) {
    for (auto& [thing, text] : thingLabels) {
      if (const auto found = labels.find(thing); found != labels.end()) text = &found->second;
    }
  } else {
    auto label = labels.begin();
    for (auto& [thing, text] : thingLabels) {
      while (label != labels.end() && label->first < thing) ++label;
      if (label != labels.end() && label->first == thing) text = &label->second;
    }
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
    hint->second.push_back(WorkRosterActivity{entry.thing, entry.label ? *entry.label : std::string(),
                                              workRosterSearchText(entry.label, entry.acc.texts.fields()),
                                              entry.acc.durationMs});
  }
  return result;
}

}  // namespace orlune
