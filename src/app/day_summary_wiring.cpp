#include "app/day_summary_wiring.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/day_recap_figures.h"
#include "base/calendar.h"
#include "platform/freedesktop_notification_center.h"
#include "stores/stream_history_cache.h"
#include "stores/top_things_query.h"

namespace orlune {

DaySummaryWiring::DaySummaryWiring(DatabaseQueue& database, DerivedDayWriters& derivedDays,
                                   MainExecutor& mainExecutor, const Logger* logger,
                                   std::function<void()> openHistory)
    : planning_(database, Calendar::current(), &database.derivedState<StreamHistoryCache>()) {
  NotificationService::Dependencies notificationDeps;
  notificationDeps.database = &database;
  notificationDeps.notificationCenter = FreedesktopNotificationCenter::connect(mainExecutor, {});
  // Without a session bus there is nowhere to post: the recap is skipped.
  const bool canNotify = notificationDeps.notificationCenter != nullptr;
  notificationDeps.mainExecutor = &mainExecutor;
  notificationDeps.openHistory = std::move(openHistory);
  notificationDeps.readRecapFigures = dayRecapFigures;
  // The recap's reads and its write wait behind whatever holds the writer
  // (the launch's relink after recording): never on the main thread.
  notificationDeps.runDatabaseWork = [this](std::function<void()> job) { background_.post(std::move(job)); };
  notifications_ = std::make_unique<NotificationService>(std::move(notificationDeps));

  DaySummaryService::Dependencies deps;
  deps.database = &database;
  deps.derivedDays = &derivedDays;
  deps.planning = &planning_;
  deps.clock = &clock_;
  deps.calendar = Calendar::current();
  deps.logger = logger;
  deps.runAfter = [](std::chrono::milliseconds delay, std::function<void()> fn) {
    QTimer::singleShot(delay, QCoreApplication::instance(), std::move(fn));
  };
  // The day's things, named by the built-in site brands (no learned names).
  deps.fetchTopThings = [](Connection& read, std::string_view day, std::int64_t limit) {
    return fetchTopThings(read, day, limit, {}, Calendar::current());
  };
  deps.postDailyRecap = [this, canNotify](const std::string& day, std::int64_t nowMs,
                                          const Calendar& calendar, std::function<void()> done) {
    if (!canNotify) return done();
    notifications_->postDailyRecapIfNeeded(day, nowMs, calendar, std::move(done));
  };
  deps.runInBackground = [this](std::function<void()> job) { background_.post(std::move(job)); };
  deps.mainExecutor = &mainExecutor;
  summaries_ = std::make_unique<DaySummaryService>(std::move(deps));
}

DaySummaryWiring::~DaySummaryWiring() { background_.shutdown(); }

void DaySummaryWiring::start() { summaries_->startBackgroundRefresh(); }

}  // namespace orlune
