#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "database/records/block.h"
#include "database/records/day_summary_row.h"
#include "database/records/live_block.h"
#include "model/day/day_rollup.h"
#include "model/day/day_summary_text_value.h"
#include "model/day/thing_summary.h"

namespace orlune {

class Clock;
class Connection;
class DatabaseQueue;
class DayPlanningRecords;
class DerivedDayWriters;
class Logger;
class MainExecutor;

// Keeps one narrated summary per day. Today's is rendered again in the
// background every ten minutes and cached as a "live" row that is reused for
// up to an hour; a past day is rendered on request and stored only once it
// is finalised ("final"). Finalises past days, settles past day plans and
// holds the capture's open block for today's summary.
//
// Main thread only. Database reads and writes are synchronous calls on the
// database queue; rendering, the refresh sleep and the pauses between
// finalised days are asynchronous: their continuations come back on the
// main loop through `runAfter`. No operation reports an error.
class DaySummaryService {
 public:
  // Renders the segments of a rollup and hands them to the continuation.
  using Renderer =
      std::function<void(const DayRollup& rollup, bool isToday, std::function<void(SummarySegments)> done)>;
  // The day's top things by time, at most `limit`; throws on a failed read.
  using TopThingsReader =
      std::function<std::vector<ThingSummary>(Connection& read, std::string_view day, std::int64_t limit)>;
  // Asks for the daily recap of `day` (posted only when it is yesterday's);
  // `done` runs when the request has ended.
  using RecapRequest = std::function<void(const std::string& day, std::int64_t nowMs,
                                          const Calendar& calendar, std::function<void()> done)>;
  // Runs `fn` on the main thread once `delay` has passed.
  using DelayedRunner = std::function<void(std::chrono::milliseconds delay, std::function<void()> fn)>;

  static constexpr std::chrono::milliseconds kRefreshInterval{600'000};
  static constexpr std::chrono::milliseconds kPauseBetweenDays{500};
  static constexpr std::int64_t kFreshForMs = 3'600'000;
  static constexpr std::int64_t kTopThingsLimit = 100;

  struct Dependencies {
    DatabaseQueue* database = nullptr;
    DerivedDayWriters* derivedDays = nullptr;  // rollups and derived-day invalidation
    DayPlanningRecords* planning = nullptr;
    const Clock* clock = nullptr;
    Calendar calendar = Calendar::utc();
    DelayedRunner runAfter;
    Renderer renderSummary;          // renderDaySummary at once when empty
    TopThingsReader fetchTopThings;  // no things when empty
    RecapRequest postDailyRecap;     // no recap when empty
    // Called with the day just before a past day's first finalisation write.
    std::function<void(const std::string& day)> beforeFinalizationWrite;
    // With both, the search for the days to finalise runs off the main thread
    // (runInBackground) and the finalisation continues on it (mainExecutor),
    // so the main thread never waits behind a long write for it. Without,
    // it runs on the calling thread.
    std::function<void(std::function<void()>)> runInBackground;
    MainExecutor* mainExecutor = nullptr;
    const Logger* logger = nullptr;
    Localizer localizer;
  };

  explicit DaySummaryService(Dependencies dependencies);
  ~DaySummaryService();
  DaySummaryService(const DaySummaryService&) = delete;
  DaySummaryService& operator=(const DaySummaryService&) = delete;

  // Observers run when the open block, the refresh task or the generations
  // under way change.
  void addObserver(std::function<void()> observer);

  // Starts the ten-minute refresh of today's summary, once per service; the
  // first refresh comes one interval after the start.
  void startBackgroundRefresh();
  bool hasBackgroundRefresh() const { return refreshTask_ != nullptr; }
  // Ends the refresh at its next wake-up.
  void cancelBackgroundRefresh();

  void setOpenBlock(std::optional<LiveBlock> block);
  const std::optional<LiveBlock>& openBlock() const { return openBlock_; }

  // The summary of a day; `done` always gets a text.
  void summary(const std::string& day, bool refresh, std::function<void(DaySummaryText)> done);
  // The days whose generation is under way.
  std::vector<std::string> inFlightDays() const;

  // Finalises every pending past day in ascending order, pausing after each,
  // then asks for the recap of the latest; `done` runs at the end, on the
  // main thread.
  void finalizePendingDays(std::function<void()> done = {});
  // One day's rollup, hold attainment, seeds, final summary and logout.
  void finalizeDay(const std::string& day, std::function<void()> done);
  // Finalises the day's pending attainment seeds; how many (0 on failure).
  std::int64_t finalizeAttainmentSeeds(const std::string& day);
  std::int64_t finalizeAttainmentSeeds(const std::string& day, const std::vector<Block>& blocks);

  // Settles every committed plan of a past day into its outcome, with the
  // calendar events of the snapshot generation.
  void recordCraftDayOutcomes(std::int64_t generation);

  std::string todayKey() const;
  bool isFresh(const DaySummaryRow& row) const;
  std::vector<Block> blocksForSummary(const std::string& day) const;

 private:
  struct RefreshTask;

  void notifyObservers();
  void scheduleRefresh();
  void generate(const std::string& day, SummaryTense tense, bool isToday,
                std::function<void(DaySummaryText)> done);
  void buildSummary(const std::string& day, SummaryTense tense, bool isToday,
                    std::function<void(DaySummaryText)> done);
  void render(const DayRollup& rollup, bool isToday, std::function<void(SummarySegments)> done);
  DayRollup rollupOf(const std::string& day, const std::vector<Block>& blocks) const;
  void finalizeFound(std::vector<std::string> days, std::function<void()> done);
  void finalizeNext(std::shared_ptr<std::vector<std::string>> days, std::size_t index,
                    std::function<void()> done);
  void writeFinalRow(const std::string& day, const std::vector<Block>& blocks, std::int64_t epoch,
                     const SummarySegments& segments);
  void logError(std::string_view message) const;
  // The name of the error's type, as logged.
  static std::string errorTypeName(const std::exception& error);
  std::int64_t nowMs() const;

  Dependencies deps_;
  std::optional<LiveBlock> openBlock_;
  std::shared_ptr<RefreshTask> refreshTask_;
  std::map<std::string, std::vector<std::function<void(DaySummaryText)>>> inFlight_;
  std::vector<std::function<void()>> observers_;
  // Continuations hold this weakly: they end quietly once the service is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orlune
