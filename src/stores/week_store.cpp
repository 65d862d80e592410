#include "stores/week_store.h"

#include <utility>

#include "database/days/day_key.h"
#include "stores/day_key_calendar.h"
#include "stores/live_block_composition.h"
#include "stores/week_block_reads.h"

namespace orlune {

struct WeekStore::Core {
  std::string anchorDay;
  WeekSummary storedSummary;
  std::vector<ThingSummary> things;
  std::vector<Block> storedBlocks;
  std::optional<LiveBlock> openBlock;
  StoreChangeRegistrar<Field> registrar;
};

WeekStore::WeekStore(ValueObservationContext context, std::function<Calendar()> calendar,
                     StoreObservationHooks hooks, std::int64_t nowMs)
    : context_(context),
      calendar_(std::move(calendar)),
      hooks_(std::move(hooks)),
      core_(std::make_shared<Core>()) {
  const Calendar now = calendar_();
  core_->anchorDay = dayKey(nowMs, now);
  core_->storedSummary = summarizeWeek(core_->anchorDay, {}, now);
}

WeekStore::~WeekStore() { observation_.cancel(); }

void WeekStore::observe(std::optional<std::string> anchorDay) {
  std::string target = anchorDay ? std::move(*anchorDay) : core_->anchorDay;
  if (observation_ && target == core_->anchorDay) return;
  observation_.cancel();
  core_->registrar.set(core_->anchorDay, std::move(target), Field::anchorDay);
  auto fetch = [hooks = hooks_, anchor = core_->anchorDay, calendar = calendar_()](Connection& db) {
    hooks.ranQuery(StoreQuery::week);
    Snapshot snapshot;
    if (const auto week = weekBounds(anchor))
      snapshot.blocks = fetchWeekBlocks(db, week->weekStart, week->weekEnd);
    snapshot.summary = summarizeWeek(anchor, snapshot.blocks, calendar);
    return snapshot;
  };
  std::weak_ptr<Core> weak = core_;
  // The setters announce only changed fields: the observation keeps no copy
  // of the last week to compare.
  observation_ = observeValue<Snapshot>(
      context_, "week", std::move(fetch),
      [weak](Snapshot snapshot) {
        auto core = weak.lock();
        if (!core) return;
        core->registrar.set(core->storedSummary, std::move(snapshot.summary), Field::storedSummary);
        core->registrar.set(core->storedBlocks, std::move(snapshot.blocks), Field::storedBlocks);
      },
      {}, ObservationDuplicates::deliver);
}

void WeekStore::stopObserving() { observation_.cancel(); }

const std::string& WeekStore::anchorDay() const { return core_->anchorDay; }
const WeekSummary& WeekStore::storedSummary() const { return core_->storedSummary; }
const std::vector<ThingSummary>& WeekStore::things() const { return core_->things; }
const std::vector<Block>& WeekStore::storedBlocks() const { return core_->storedBlocks; }
const std::optional<LiveBlock>& WeekStore::openBlock() const { return core_->openBlock; }

void WeekStore::setThings(std::vector<ThingSummary> things) {
  core_->registrar.set(core_->things, std::move(things), Field::things);
}

void WeekStore::setOpenBlock(std::optional<LiveBlock> block) {
  core_->registrar.set(core_->openBlock, std::move(block), Field::openBlock);
}

std::vector<Block> WeekStore::blocks(std::int64_t nowMs) const {
  const auto& open = core_->openBlock;
  const auto& days = core_->storedSummary.days;
  if (!open || days.empty()) return core_->storedBlocks;
  const std::string openDay = dayKey(open->start, calendar_());
  if (openDay < days.front().day || openDay > days.back().day) return core_->storedBlocks;
  return LiveBlockComposition::compose(core_->storedBlocks, nowMs, *open).blocks;
}

WeekStore::ObserverId WeekStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void WeekStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

std::vector<ThingSummary> recurringThings(const std::vector<ThingSummary>& things) {
  std::vector<ThingSummary> recurring;
  for (const ThingSummary& thing : things)
    if (thing.days > 1) recurring.push_back(thing);
  return recurring;
}

}  // namespace orlune
