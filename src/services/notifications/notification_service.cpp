#include "services/notifications/notification_service.h"

#include <exception>
#include <set>
#include <utility>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "database/days/day_key.h"
#include "database/days/duration_labels.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "settings/meta_store.h"
#include "settings/settings.h"

namespace orlune {

std::string yesterdayDayKey(std::int64_t nowMs, const Calendar& calendar) {
  const Calendar::Components today = calendar.components(nowMs);
  const double noon = calendar.instantOf(today.year, today.month, today.day, 12);
  const double yesterday = calendar.addingDays(noon, -1);
  return dayKey(static_cast<std::int64_t>(yesterday), calendar);
}

std::string NotificationService::recapBody(const RecapFigures& figures,
                                           const std::function<std::string(std::int64_t)>& compactDuration) {
  auto duration = [&](std::int64_t ms) {
    return compactDuration ? compactDuration(ms) : orlune::compactDuration(ms);
  };
  std::vector<std::string> parts;
  parts.push_back(duration(figures.totalActiveMs) + " tracked");
  if (figures.topCategory) parts.push_back("mostly " + *figures.topCategory);
  if (figures.focusMs >= 1) parts.push_back(duration(figures.focusMs) + " deep focus");
  std::string body;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) body += " \u00B7 ";
    body += parts[i];
  }
  return body;
}

struct NotificationService::Core : std::enable_shared_from_this<NotificationService::Core> {
  Dependencies deps;
  std::optional<std::vector<std::function<void(bool)>>> authorizationWaiters;
  bool focusRequested = false;

  DatabaseQueue& db() { return *deps.database; }

  // Runs step on the main thread while the service exists.
  template <class... A, class F>
  std::function<void(A...)> onMain(F step) {
    std::weak_ptr<Core> weak = weak_from_this();
    MainExecutor* main = deps.mainExecutor;
    return [weak, main, step = std::move(step)](A... args) {
      main->post([weak, step, args...] {
        if (auto core = weak.lock()) step(*core, args...);
      });
    };
  }

  void finishAuthorization(bool result) {
    auto waiters = std::exchange(authorizationWaiters, std::nullopt);
    if (!waiters) return;
    for (auto& waiter : *waiters) {
      if (waiter) waiter(result);
    }
  }

  void authorized() {
    if (focusRequested) return finishAuthorization(true);
    focusRequested = true;
    deps.notificationCenter->requestFocusStatusAuthorization(
        onMain<>([](Core& core) { core.finishAuthorization(true); }));
  }

  void afterStatus(NotificationPermissionState state) {
    switch (state) {
      case NotificationPermissionState::authorized:
        return authorized();
      case NotificationPermissionState::notDetermined:
        deps.notificationCenter->requestAuthorization(
            onMain<NotificationAuthorizationAnswer>([](Core& core, NotificationAuthorizationAnswer answer) {
              if (answer == NotificationAuthorizationAnswer::granted) {
                core.authorized();
              } else {
                core.finishAuthorization(false);
              }
            }));
        return;
      case NotificationPermissionState::denied:
      case NotificationPermissionState::unknown:
        return finishAuthorization(false);
    }
  }

  // Runs `work` through runDatabaseWork and hands its answer to `then` on
  // the main thread while the service exists.
  template <class R, class W, class T>
  void offMain(W work, T then) {
    auto next = onMain<R>(std::move(then));
    auto job = [work = std::move(work), next = std::move(next)]() mutable { next(work()); };
    if (deps.runDatabaseWork) {
      deps.runDatabaseWork(std::move(job));
    } else {
      job();
    }
  }

  // The recap switch, or none when it could not be read.
  static std::optional<bool> recapSwitch(DatabaseQueue& database) {
    try {
      return database.read([](Connection& c) { return Settings::load(c).notifyRecap; });
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  struct Recap {
    std::string day;
    std::function<void()> done;
  };

  // Days whose recap is under way (main thread).
  std::set<std::string> underway;

  void finish(const std::shared_ptr<Recap>& recap) {
    underway.erase(recap->day);
    if (auto d = std::exchange(recap->done, nullptr)) d();
  }

  // Whether the switch is on and the day not yet handled, read off the main
  // thread.
  void checkSwitchAndHandledDay(const std::shared_ptr<Recap>& recap) {
    struct Answer {
      std::optional<bool> on;
      std::optional<std::string> handled;
    };
    offMain<Answer>(
        [database = deps.database] {
          Answer answer;
          answer.on = recapSwitch(*database);
          if (answer.on != std::optional<bool>(true)) return answer;
          try {
            answer.handled =
                database->read([](Connection& c) { return MetaStore::value(MetaKey::recapNotifiedDay, c); });
          } catch (const std::exception&) {
            answer.handled.reset();
          }
          return answer;
        },
        [recap](Core& core, Answer answer) {
          if (answer.on != std::optional<bool>(true) || answer.handled == recap->day)
            return core.finish(recap);
          core.deps.notificationCenter->authorizationStatus(core.onMain<NotificationPermissionState>(
              [recap](Core& c, NotificationPermissionState state) { c.recapWithPermission(recap, state); }));
        });
  }

  void recapWithPermission(const std::shared_ptr<Recap>& recap, NotificationPermissionState state) {
    if (state != NotificationPermissionState::authorized) return finish(recap);
    // The figures, when the switch is still on; none when either read failed.
    offMain<std::optional<RecapFigures>>(
        [database = deps.database, read = deps.readRecapFigures, day = recap->day] {
          std::optional<RecapFigures> figures;
          if (recapSwitch(*database) != std::optional<bool>(true)) return figures;
          try {
            figures = database->read([&](Connection& c) { return read ? read(c, day) : RecapFigures{}; });
          } catch (const std::exception&) {
            figures.reset();
          }
          return figures;
        },
        [recap](Core& core, std::optional<RecapFigures> figures) { core.post(recap, figures); });
  }

  void post(const std::shared_ptr<Recap>& recap, const std::optional<RecapFigures>& figures) {
    if (!figures || figures->totalActiveMs < 1) return finish(recap);
    std::weak_ptr<Core> weak = weak_from_this();
    auto onClick = [weak] {
      if (auto core = weak.lock()) {
        if (core->deps.openHistory) core->deps.openHistory();
      }
    };
    deps.notificationCenter->add(std::string(kRecapTitle), recapBody(*figures, deps.compactDuration), onClick,
                                 onMain<>([recap](Core& core) { core.noteHandled(recap); }));
  }

  // The day is marked handled off the main thread; the recap ends once the
  // mark is written (or its write failed: not retried, the recap was handed
  // over).
  void noteHandled(const std::shared_ptr<Recap>& recap) {
    offMain<bool>(
        [database = deps.database, day = recap->day] {
          try {
            database->write([&](Connection& c) { MetaStore::setValue(MetaKey::recapNotifiedDay, day, c); });
          } catch (const std::exception&) {
          }
          return true;
        },
        [recap](Core& core, bool) { core.finish(recap); });
  }
};

NotificationService::NotificationService(Dependencies dependencies) : core_(std::make_shared<Core>()) {
  core_->deps = std::move(dependencies);
}

NotificationService::~NotificationService() = default;

bool NotificationService::focusAuthorizationRequested() const { return core_->focusRequested; }

void NotificationService::requestAuthorization(std::function<void(bool)> done) {
  Core& core = *core_;
  if (core.authorizationWaiters) {
    core.authorizationWaiters->push_back(std::move(done));
    return;
  }
  core.authorizationWaiters.emplace();
  core.authorizationWaiters->push_back(std::move(done));
  core.deps.notificationCenter->authorizationStatus(core.onMain<NotificationPermissionState>(
      [](Core& c, NotificationPermissionState state) { c.afterStatus(state); }));
}

void NotificationService::postDailyRecapIfNeeded(std::string day, std::int64_t nowMs,
                                                 const Calendar& calendar, std::function<void()> done) {
  Core& core = *core_;
  if (yesterdayDayKey(nowMs, calendar) != day || core.underway.contains(day)) {
    if (done) done();
    return;
  }
  core.underway.insert(day);
  core.checkSwitchAndHandledDay(std::make_shared<Core::Recap>(Core::Recap{std::move(day), std::move(done)}));
}

}  // namespace orlune
