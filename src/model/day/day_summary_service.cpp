#include "model/day/day_summary_service.h"

#include <algorithm>

#include "base/clock.h"
#include "base/logger.h"
#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/records/record_columns.h"
#include "database/sql/database_queue.h"
#include "database/sql/sql_error.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_summary.h"
#include "model/day/day_summary_text.h"
#include "model/day/live_block_provisional.h"
#include "settings/meta_store.h"

namespace orlune {

struct DaySummaryService::RefreshTask {
  bool cancelled = false;
};

DaySummaryService::DaySummaryService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

DaySummaryService::~DaySummaryService() = default;

void DaySummaryService::addObserver(std::function<void()> observer) {
  observers_.push_back(std::move(observer));
}

void DaySummaryService::notifyObservers() {
  const auto observers = observers_;
  for (const auto& observer : observers) observer();
}

std::int64_t DaySummaryService::nowMs() const { return deps_.clock->nowMs(); }

std::string DaySummaryService::todayKey() const { return dayKey(nowMs(), deps_.calendar); }

void DaySummaryService::logError(std::string_view message) const {
  if (deps_.logger) deps_.logger->error(LogCategory::Summary, message);
}

std::string DaySummaryService::errorTypeName(const std::exception& error) {
  if (dynamic_cast<const SqlError*>(&error)) return "SqlError";
  return "Error";
}

void DaySummaryService::startBackgroundRefresh() {
  if (refreshTask_) return;
  refreshTask_ = std::make_shared<RefreshTask>();
  notifyObservers();
  scheduleRefresh();
}

void DaySummaryService::cancelBackgroundRefresh() {
  if (refreshTask_) refreshTask_->cancelled = true;
}

void DaySummaryService::scheduleRefresh() {
  if (!deps_.runAfter) return;
  std::weak_ptr<RefreshTask> weakTask = refreshTask_;
  std::weak_ptr<bool> alive = alive_;
  deps_.runAfter(kRefreshInterval, [this, weakTask, alive] {
    const auto task = weakTask.lock();
    if (alive.expired() || !task || task->cancelled) return;
    summary(todayKey(), true, [](DaySummaryText) {});
    scheduleRefresh();
  });
}

void DaySummaryService::setOpenBlock(std::optional<LiveBlock> block) {
  if (block == openBlock_) return;
  openBlock_ = std::move(block);
  notifyObservers();
}

std::vector<std::string> DaySummaryService::inFlightDays() const {
  std::vector<std::string> days;
  for (const auto& [day, waiters] : inFlight_) days.push_back(day);
  return days;
}

bool DaySummaryService::isFresh(const DaySummaryRow& row) const {
  return nowMs() - row.updatedAt < kFreshForMs;
}

void DaySummaryService::summary(const std::string& day, bool refresh,
                                std::function<void(DaySummaryText)> done) {
  const bool isToday = day == todayKey();
  std::optional<DaySummaryRow> row;
  try {
    row = deps_.database->read([&](Connection& c) { return DaySummaryQueries::fetchDay(c, day); });
  } catch (const std::exception&) {
    row.reset();  // a failed read counts as no row
  }
  const SummaryTense tense = isToday ? SummaryTense::present : SummaryTense::past;
  if (row) {
    const bool reusable = isToday ? (!refresh && isFresh(*row)) : row->signature == "final";
    if (reusable) {
      if (auto text = DaySummaryText::fromRow(*row)) return done(std::move(*text));
    }
  }
  generate(day, tense, isToday, std::move(done));
}

void DaySummaryService::generate(const std::string& day, SummaryTense tense, bool isToday,
                                 std::function<void(DaySummaryText)> done) {
  if (auto running = inFlight_.find(day); running != inFlight_.end()) {
    running->second.push_back(std::move(done));
    return;
  }
  inFlight_[day].push_back(std::move(done));
  notifyObservers();
  std::weak_ptr<bool> alive = alive_;
  buildSummary(day, tense, isToday, [this, alive, day](DaySummaryText text) {
    if (alive.expired()) return;
    auto node = inFlight_.extract(day);
    notifyObservers();
    if (node.empty()) return;
    for (auto& waiter : node.mapped()) waiter(text);
  });
}

std::vector<Block> DaySummaryService::blocksForSummary(const std::string& day) const {
  std::vector<Block> blocks;
  try {
    blocks = DayBlockReads::readDay(day, *deps_.database);
  } catch (const std::exception&) {
    blocks.clear();
  }
  if (!openBlock_ || dayKey(openBlock_->start, deps_.calendar) != day) return blocks;
  return appendProvisional(std::move(blocks), nowMs(), *openBlock_);
}

DayRollup DaySummaryService::rollupOf(const std::string& day, const std::vector<Block>& blocks) const {
  return finalizationRollup(day, blocks, *deps_.database, deps_.fetchTopThings, deps_.calendar,
                            deps_.localizer);
}

DayRollup DaySummaryService::finalizationRollup(const std::string& day, const std::vector<Block>& blocks,
                                                DatabaseQueue& database,
                                                const TopThingsReader& fetchTopThings,
                                                const Calendar& calendar, const Localizer& localizer) {
  const auto totals = DaySummary::init(day, blocks);
  std::vector<ThingSummary> things;
  if (fetchTopThings) {
    try {
      things = database.read([&](Connection& c) { return fetchTopThings(c, day, kTopThingsLimit); });
    } catch (const std::exception&) {
      things.clear();
    }
  }
  return DayRollup::init(totals, things, blocks, calendar, localizer);
}

void DaySummaryService::render(const DayRollup& rollup, bool isToday,
                               std::function<void(SummarySegments)> done) {
  if (deps_.renderSummary) return deps_.renderSummary(rollup, isToday, std::move(done));
  done(renderDaySummary(rollup, isToday, deps_.localizer));
}

void DaySummaryService::buildSummary(const std::string& day, SummaryTense tense, bool isToday,
                                     std::function<void(DaySummaryText)> done) {
  std::int64_t epoch = 0;
  try {
    epoch = deps_.database->read([](Connection& c) { return MetaStore::youProfileEraseEpoch(c); });
  } catch (const std::exception&) {
    return done(DaySummaryText::empty(day, tense, isToday, deps_.localizer));
  }
  const auto blocks = blocksForSummary(day);
  const auto totals = DaySummary::init(day, blocks);
  if (totals.totalActiveMs <= 0 || totals.byCategory.empty()) {
    return done(DaySummaryText::empty(day, tense, isToday, deps_.localizer));
  }
  const auto rollup = rollupOf(day, blocks);
  std::weak_ptr<bool> alive = alive_;
  render(rollup, isToday,
         [this, alive, day, tense, isToday, epoch, done = std::move(done)](SummarySegments segments) {
           DaySummaryText text{day, tense, SummarySource::template_, std::move(segments)};
           if (!isToday || alive.expired()) return done(std::move(text));
           DaySummaryRow row{
               day,    "present", "template", std::nullopt, encodeSummarySegments(text.segments),
               "live", nowMs()};
           bool written = false;
           try {
             written = deps_.database->write([&](Connection& c) {  // liveRowWrite
               if (MetaStore::youProfileEraseEpoch(c) != epoch) return false;
               saveRecord(c, DaySummaryRow::databaseTableName, row.encode(), {"day"});
               return true;
             });
           } catch (const std::exception& error) {
             logError("live day summary cache write failed: " + errorTypeName(error));
             return done(std::move(text));
           }
           if (!written) return done(DaySummaryText::empty(day, tense, true, deps_.localizer));
           done(std::move(text));
         });
}

}  // namespace orlune
