#include "model/work/work_roster_history_gathering.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory_resource>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "base/calendar.h"
#include "model/work/stream_days_gathering.h"
#include "model/work/url_search_path.h"
#include "model/work/work_block_owners.h"
#include "model/work/work_item_icons.h"
#include "model/work/work_roster_activity.h"

namespace orlune {

// Named rather than anonymous: the gathering's state holds them.
namespace history_gathering_parts {

constexpr std::uint32_t kNone = 0xFFFFFFFF;
// A hint or a field that names no field.
constexpr std::uint32_t kNoField = 0xFFFFFFFF;

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A block's place in the order the figures are defined in: start, then
// end, then id (ids are unique, so no two blocks share a place).
struct BlockPlace {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t id = 0;
  auto operator<=>(const BlockPlace&) const = default;
};

// The block a thing's icon comes from: the latest-starting, the first in
// order among those starting together.
bool suppliesIconBefore(const BlockPlace& candidate, const BlockPlace& current) {
  if (candidate.start != current.start) return candidate.start > current.start;
  return candidate < current;
}

// Where a text first appeared: its block's place, then which of the
// block's texts it was (application, source application, site, page path).
struct TextPlace {
  BlockPlace block;
  std::uint8_t field = 0;
  auto operator<=>(const TextPlace&) const = default;
};

// An item's distinct texts, each with the earliest place it was met at:
// ordered by those places they are the texts in order of first appearance
// whatever order the blocks came in. Most items have a handful, found by a
// linear scan; an item seen with many (a site with many paths) gets an
// index. The list and its index are kept in `lists`, the texts in the
// arena offer() is given; both outlive the list.
class PlacedTexts {
 public:
  struct Field {
    std::string_view text;
    TextPlace place;
  };

  explicit PlacedTexts(std::pmr::memory_resource* lists) : fields_(lists) {}

  // Offers a text met at `place`, trying first the field the hint names
  // (the field this kind of text matched last time) and leaving it naming
  // the field matched; a new text is copied into `texts`.
  void offer(std::string_view text, const TextPlace& place, std::uint32_t& hint,
             std::pmr::memory_resource& texts) {
    if (text.empty()) return;
    if (hint < fields_.size() && fields_[hint].text == text) {
      meet(hint, place);
      return;
    }
    if (const auto at = find(text)) {
      hint = static_cast<std::uint32_t>(*at);
      meet(hint, place);
      return;
    }
    hint = static_cast<std::uint32_t>(fields_.size());
    add(kept(text, texts), place);
  }
  // The field at `at` met again at `place`.
  void meet(std::size_t at, const TextPlace& place) {
    if (place < fields_[at].place) fields_[at].place = place;
  }
  // Another list's texts of the same item merged in (viewed where that
  // list keeps them: its arena must outlive this list's use of them).
  void absorb(const PlacedTexts& other) {
    for (const Field& field : other.fields_) {
      if (const auto at = find(field.text)) {
        meet(*at, field.place);
      } else {
        add(field.text, field.place);
      }
    }
  }
  // The texts in order of first appearance into `texts` (viewed in the
  // arenas that keep them), sorted in `scratch`: the list is only read, so
  // lists of one gathering can be read side by side.
  void ordered(std::vector<Field>& scratch, std::vector<std::string_view>& texts) const {
    scratch.assign(fields_.begin(), fields_.end());
    std::sort(scratch.begin(), scratch.end(),
              [](const Field& a, const Field& b) { return a.place < b.place; });
    texts.clear();
    texts.reserve(scratch.size());
    for (const Field& field : scratch) texts.push_back(field.text);
  }
  void clear() {
    fields_.clear();
    index_.reset();
  }

 private:
  static constexpr std::size_t kLinearLimit = 24;

  static std::string_view kept(std::string_view text, std::pmr::memory_resource& texts) {
    auto* bytes = static_cast<char*>(texts.allocate(text.size(), 1));
    std::memcpy(bytes, text.data(), text.size());
    return {bytes, text.size()};
  }
  void add(std::string_view text, const TextPlace& place) {
    fields_.push_back(Field{text, place});
    if (index_) {
      index_->emplace(text, fields_.size() - 1);
    } else if (fields_.size() > kLinearLimit) {
      index_ = std::make_unique<Index>(fields_.get_allocator());
      for (std::size_t i = 0; i < fields_.size(); ++i) index_->emplace(fields_[i].text, i);
    }
  }
  std::optional<std::size_t> find(std::string_view text) const {
    if (index_) {
      const auto found = index_->find(text);
      if (found == index_->end()) return std::nullopt;
      return found->second;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].text == text) return i;
    }
    return std::nullopt;
  }

  using Index = std::pmr::unordered_map<std::string_view, std::size_t, TextHash>;
  std::pmr::vector<Field> fields_;
  // Made only for the few lists past kLinearLimit: a pointer keeps the
  // lists of every item (a long history has a hundred thousand) small.
  std::unique_ptr<Index> index_;
};

// One item's activity inside one stream, its lists kept in `lists`.
struct Item {
  explicit Item(std::pmr::memory_resource* lists) : texts(lists), lastUrl(lists) {}

  // Ordered by size: every item of every part is one of these.
  std::int64_t stream = 0;
  std::int64_t thing = 0;
  std::int64_t durationMs = 0;
  PlacedTexts texts;
  // A run of blocks on one page parses its URL once: the last URL and the
  // field its path matched (kNoField when it has none).
  std::pmr::string lastUrl;
  std::uint32_t next = kNone;  // the thing's next item
  // The fields the last application, source application, site and page
  // path matched.
  std::uint32_t appHint = kNoField;
  std::uint32_t sourceHint = kNoField;
  std::uint32_t siteHint = kNoField;
  std::uint32_t pathHint = kNoField;
  std::uint32_t lastUrlField = kNoField;
  bool hasLastUrl = false;
};

// What a thing's blocks gave so far beside its items.
struct Thing {
  std::int64_t id = 0;
  BlockPlace iconPlace;        // set with the icon
  std::uint32_t icon = kNone;  // its place in the gathering's distinct icons, kNone before its first block
  std::uint32_t firstItem = kNone;

  bool hasIcon() const { return icon != kNone; }
};

static_assert(std::is_nothrow_move_constructible_v<Item>, "items keep their resource when the list grows");

}  // namespace history_gathering_parts

using namespace history_gathering_parts;

struct WorkRosterHistoryGathering::State {
  static constexpr std::size_t kArenaChunk = 1 << 20;
  static constexpr std::size_t kLargestPooled = 4096;

  State(const StreamOwnershipSnapshot& ownership, const Calendar& calendar,
        std::optional<std::int64_t> denseThingIdLimit)
      : owners(ownership, denseThingIdLimit), days(calendar) {
    if (denseThingIdLimit && *denseThingIdLimit >= 0) {
      denseThings.assign(static_cast<std::size_t>(*denseThingIdLimit) + 1, kNone);
    }
  }

  // The thing's place in `things`, added when new.
  std::uint32_t thingAt(std::int64_t id) {
    if (lastThing != kNone && things[lastThing].id == id) return lastThing;
    std::uint32_t* slot = nullptr;
    if (id >= 0 && static_cast<std::size_t>(id) < denseThings.size()) {
      slot = &denseThings[static_cast<std::size_t>(id)];
    } else {
      slot = &sparseThings.try_emplace(id, kNone).first->second;
    }
    if (*slot == kNone) {
      *slot = static_cast<std::uint32_t>(things.size());
      things.push_back(Thing{.id = id});
    }
    lastThing = *slot;
    return lastThing;
  }

  // The thing's item in the stream, added when new.
  std::uint32_t itemAt(std::uint32_t thingIndex, std::int64_t stream) {
    Thing& thing = things[thingIndex];
    if (lastItem != kNone && items[lastItem].thing == thing.id && items[lastItem].stream == stream) {
      return lastItem;
    }
    for (std::uint32_t at = thing.firstItem; at != kNone; at = items[at].next) {
      if (items[at].stream == stream) return lastItem = at;
    }
    const auto at = static_cast<std::uint32_t>(items.size());
    Item& item = items.emplace_back(&lists);
    item.stream = stream;
    item.thing = thing.id;
    item.next = thing.firstItem;
    thing.firstItem = at;
    return lastItem = at;
  }

  // An icon's place in `icons`: `current` when it is the same icon.
  std::uint32_t iconOf(std::uint32_t current, std::string_view appName, std::string_view bundleID,
                       std::optional<std::string_view> siteDomain) {
    if (current != kNone) {
      const WorkItemIcon& icon = icons[current];
      if (icon.appName == appName && icon.bundleID == bundleID && icon.siteDomain == siteDomain)
        return current;
    }
    iconKey.assign(appName);
    iconKey += '\0';
    iconKey += bundleID;
    if (siteDomain) {
      iconKey += '\0';
      iconKey += *siteDomain;
    }
    const auto [place, added] = iconPlaces.try_emplace(iconKey, static_cast<std::uint32_t>(icons.size()));
    if (added) {
      icons.push_back(WorkItemIcon{std::string(appName), std::string(bundleID),
                                   siteDomain ? std::optional<std::string>(*siteDomain) : std::nullopt});
    }
    return place->second;
  }

  // What the items keep, in large blocks freed at once with the gathering
  // (first, so that they go last): their texts, never freed before, and
  // their lists, whose freed room is taken again as they grow.
  std::pmr::monotonic_buffer_resource texts{kArenaChunk};
  std::pmr::unsynchronized_pool_resource lists{std::pmr::pool_options{0, kLargestPooled}};
  WorkOwnerLookup owners;
  StreamDaysGathering days;
  std::vector<std::uint32_t> denseThings;  // by thing id, its place in `things`
  std::unordered_map<std::int64_t, std::uint32_t> sparseThings;
  std::vector<Thing> things;
  std::vector<Item> items;
  std::uint32_t lastThing = kNone;
  std::uint32_t lastItem = kNone;
  // The distinct icons, each under its texts joined apart by NULs.
  std::vector<WorkItemIcon> icons;
  std::unordered_map<std::string, std::uint32_t> iconPlaces;
  std::string iconKey;
};

WorkRosterHistoryGathering::WorkRosterHistoryGathering(const StreamOwnershipSnapshot& ownership,
                                                       const Calendar& calendar,
                                                       std::optional<std::int64_t> denseThingIdLimit)
    : state_(std::make_unique<State>(ownership, calendar, denseThingIdLimit)) {}

WorkRosterHistoryGathering::~WorkRosterHistoryGathering() = default;
WorkRosterHistoryGathering::WorkRosterHistoryGathering(WorkRosterHistoryGathering&&) noexcept = default;
WorkRosterHistoryGathering& WorkRosterHistoryGathering::operator=(WorkRosterHistoryGathering&&) noexcept =
    default;

void WorkRosterHistoryGathering::add(const WorkHistoryRows::Values& block) {
  if (!block.thingID) return;
  State& s = *state_;
  const std::int64_t thingID = *block.thingID;
  const BlockPlace place{block.start, block.end, block.id};
  const std::uint32_t thingIndex = s.thingAt(thingID);
  {
    Thing& thing = s.things[thingIndex];
    if (!thing.hasIcon() || suppliesIconBefore(place, thing.iconPlace)) {
      thing.iconPlace = place;
      thing.icon = s.iconOf(thing.icon, block.appName, block.bundleID, block.siteDomain);
    }
  }
  const std::optional<std::int64_t> stream = s.owners.owner(thingID, block.start, block.end);
  if (!stream) return;
  s.days.add(*stream, block.day, block.start);
  Item& item = s.items[s.itemAt(thingIndex, *stream)];
  item.texts.offer(block.appName, TextPlace{place, 0}, item.appHint, s.texts);
  if (block.sourceAppName)
    item.texts.offer(*block.sourceAppName, TextPlace{place, 1}, item.sourceHint, s.texts);
  if (block.siteDomain) item.texts.offer(*block.siteDomain, TextPlace{place, 2}, item.siteHint, s.texts);
  if (block.url) {
    const TextPlace pathPlace{place, 3};
    if (item.hasLastUrl && *block.url == item.lastUrl) {
      if (item.lastUrlField != kNoField) item.texts.meet(item.lastUrlField, pathPlace);
    } else {
      item.lastUrlField = kNoField;
      if (const auto path = urlSearchPath(*block.url)) {
        item.texts.offer(*path, pathPlace, item.pathHint, s.texts);
        item.lastUrlField = item.pathHint;
      }
      item.lastUrl.assign(*block.url);
      item.hasLastUrl = true;
    }
  }
  item.durationMs += block.durationMs;
}

namespace history_gathering_parts {

// One thing of one part, for a share's walk over its things in id order.
struct PartThing {
  std::int64_t id = 0;
  std::uint32_t part = 0;
  std::uint32_t at = 0;  // its place in the part's things
};

// What one share of the things gives: their icons and activity, by thing.
struct ShareHistory {
  std::vector<std::pair<std::int64_t, std::int64_t>> iconStarts;
  std::vector<std::pair<std::int64_t, const WorkItemIcon*>> icons;  // in the parts' icons
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activity;
};

// Lists by ascending thing merged into one.
template <typename T, typename ThingOf>
std::vector<T> mergedByThing(std::vector<T>&& into, std::vector<T>&& from, const ThingOf& thingOf) {
  if (into.empty()) return std::move(from);
  std::vector<T> merged;
  merged.reserve(into.size() + from.size());
  std::merge(std::make_move_iterator(into.begin()), std::make_move_iterator(into.end()),
             std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()),
             std::back_inserter(merged), [&](const T& a, const T& b) { return thingOf(a) < thingOf(b); });
  return merged;
}

}  // namespace history_gathering_parts

std::vector<std::int64_t> WorkRosterHistoryGathering::activityThings(
    const std::vector<WorkRosterHistoryGathering>& parts) {
  std::vector<std::int64_t> things;
  for (const WorkRosterHistoryGathering& part : parts) {
    for (const Thing& thing : part.state_->things) {
      if (thing.firstItem != kNone) things.push_back(thing.id);
    }
  }
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  return things;
}

WorkRosterHistory WorkRosterHistoryGathering::finish(std::vector<WorkRosterHistoryGathering> parts,
                                                     const std::map<std::int64_t, std::string>& labels,
                                                     WorkRosterHistoryKey key, std::size_t thingsPerShare) {
  std::size_t everyThing = 0;
  for (const WorkRosterHistoryGathering& part : parts) everyThing += part.state_->things.size();
  const std::size_t shares = std::clamp<std::size_t>(everyThing / std::max<std::size_t>(thingsPerShare, 1), 1,
                                                     std::max<std::size_t>(parts.size(), 1));
  std::vector<ShareHistory> results(shares);

  // A share's things in id order, each with its blocks of every part in
  // the part's order; items of one thing and stream in several parts are
  // merged in a list of the share's own (the parts' arenas are only read
  // here, shares running side by side).
  const auto finishShare = [&](std::size_t share) {
    // Counted first: the list is reserved once instead of doubling while
    // every part's things (a hundred thousand each on a long history) are
    // still held.
    std::size_t count = 0;
    for (const WorkRosterHistoryGathering& part : parts) {
      for (const Thing& thing : part.state_->things) {
        if (shares <= 1 || static_cast<std::uint64_t>(thing.id) % shares == share) ++count;
      }
    }
    std::vector<PartThing> mine;
    mine.reserve(count);
    for (std::uint32_t part = 0; part < parts.size(); ++part) {
      const std::vector<Thing>& things = parts[part].state_->things;
      for (std::uint32_t at = 0; at < things.size(); ++at) {
        if (shares > 1 && static_cast<std::uint64_t>(things[at].id) % shares != share) continue;
        mine.push_back(PartThing{things[at].id, part, at});
      }
    }
    std::sort(mine.begin(), mine.end(), [](const PartThing& a, const PartThing& b) {
      return a.id != b.id ? a.id < b.id : a.part < b.part;
    });
    ShareHistory& result = results[share];
    auto label = labels.begin();
    std::vector<std::pair<std::int64_t, Item*>> items;  // one thing's, by stream, in part order
    PlacedTexts merged(std::pmr::new_delete_resource());
    std::vector<PlacedTexts::Field> scratch;
    std::vector<std::string_view> texts;
    for (std::size_t from = 0; from < mine.size();) {
      const std::int64_t thingID = mine[from].id;
      std::size_t to = from;
      const Thing* icon = nullptr;
      const State* iconPart = nullptr;
      items.clear();
      for (; to < mine.size() && mine[to].id == thingID; ++to) {
        State& part = *parts[mine[to].part].state_;
        const Thing& thing = part.things[mine[to].at];
        if (thing.hasIcon() && (icon == nullptr || suppliesIconBefore(thing.iconPlace, icon->iconPlace))) {
          icon = &thing;
          iconPart = &part;
        }
        for (std::uint32_t at = thing.firstItem; at != kNone; at = part.items[at].next) {
          items.emplace_back(part.items[at].stream, &part.items[at]);
        }
      }
      from = to;
      if (icon != nullptr) {
        result.iconStarts.emplace_back(thingID, icon->iconPlace.start);
        result.icons.emplace_back(thingID, &iconPart->icons[icon->icon]);
      }
      if (items.empty()) continue;
      while (label != labels.end() && label->first < thingID) ++label;
      const std::string* itemLabel =
          label != labels.end() && label->first == thingID ? &label->second : nullptr;
      std::stable_sort(items.begin(), items.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t first = 0; first < items.size();) {
        const std::int64_t stream = items[first].first;
        std::size_t last = first + 1;
        while (last < items.size() && items[last].first == stream) ++last;
        std::int64_t durationMs = items[first].second->durationMs;
        if (last - first == 1) {
          items[first].second->texts.ordered(scratch, texts);
        } else {
          merged.clear();
          for (std::size_t at = first; at < last; ++at) merged.absorb(items[at].second->texts);
          for (std::size_t at = first + 1; at < last; ++at) durationMs += items[at].second->durationMs;
          merged.ordered(scratch, texts);
        }
        first = last;
        result.activity[stream].push_back(WorkRosterActivity{thingID, itemLabel ? *itemLabel : std::string(),
                                                             workRosterSearchText(itemLabel, texts),
                                                             durationMs});
      }
    }
  };

  WorkRosterHistory history;
  {
    // The days are merged here meanwhile: the shares read the things and
    // items only.
    std::vector<std::exception_ptr> errors(shares);
    std::vector<std::jthread> others;
    others.reserve(shares - 1);
    for (std::size_t share = 1; share < shares; ++share) {
      others.emplace_back([&, share] {
        try {
          finishShare(share);
        } catch (...) {
          errors[share] = std::current_exception();
        }
      });
    }
    try {
      if (!parts.empty()) {
        for (std::size_t part = 1; part < parts.size(); ++part) {
          parts[0].state_->days.absorb(parts[part].state_->days);
        }
        parts[0].state_->days.moveInto(history);
      }
      finishShare(0);
    } catch (...) {
      errors[0] = std::current_exception();
    }
    for (std::jthread& other : others) other.join();
    for (const std::exception_ptr& error : errors) {
      if (error) std::rethrow_exception(error);
    }
  }

  // The icons point into the parts: they are copied before the parts go,
  // each part on a thread of its own while the activity lists are merged.
  const auto first = [](const auto& entry) { return entry.first; };
  {
    std::vector<std::pair<std::int64_t, const WorkItemIcon*>> icons;
    for (ShareHistory& result : results) {
      icons = mergedByThing(std::move(icons), std::move(result.icons), first);
      history.iconStarts = mergedByThing(std::move(history.iconStarts), std::move(result.iconStarts), first);
    }
    history.itemIcons = WorkItemIcons(icons);
  }
  {
    std::vector<std::jthread> freeing;
    if (parts.size() > 1) {
      freeing.reserve(parts.size());
      for (WorkRosterHistoryGathering& part : parts) {
        freeing.emplace_back([gone = std::move(part.state_)]() mutable { gone.reset(); });
      }
    }
    for (ShareHistory& result : results) {
      for (auto& [stream, list] : result.activity) {
        auto& into = history.activity[stream];
        into = mergedByThing(std::move(into), std::move(list),
                             [](const WorkRosterActivity& item) { return item.thingID; });
      }
      result = ShareHistory();
    }
  }
  parts.clear();
  history.key = std::move(key);
  // What the history keeps was made among the parts' values, now freed: a
  // copy made now lies side by side, so the pages the parts took can go
  // back to the system instead of staying resident around the history.
  const WorkRosterHistory compact = history;
  return compact;
}

}  // namespace orlune
