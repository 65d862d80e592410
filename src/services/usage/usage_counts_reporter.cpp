#include "services/usage/usage_counts_reporter.h"

#include <sys/utsname.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "base/calendar.h"
#include "base/clock.h"
#include "base/main_executor.h"
#include "base/repeating_loop.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/table_access.h"
#include "services/usage/usage_counts_sending.h"
#include "services/usage/usage_screen_opens.h"
#include "services/usage/usage_sharing.h"
#include "settings/meta_store.h"
#include "settings/settings.h"

namespace orlune {

std::int64_t runningSystemMajorVersion() {
  utsname name{};
  if (uname(&name) != 0) return 0;
  std::int64_t major = 0;
  bool any = false;
  for (const char* c = name.release; *c >= '0' && *c <= '9' && major < 100000; ++c) {
    major = major * 10 + (*c - '0');
    any = true;
  }
  return any ? major : 0;
}

std::int64_t UsageCountsReporter::daysActive(Connection& db, const std::string& first,
                                             const std::string& last) {
  return db
      .queryInt64("SELECT COUNT(DISTINCT day) FROM blocks WHERE day BETWEEN ? AND ?",
                  sqlArguments(first, last))
      .value_or(0);
}

std::int64_t UsageCountsReporter::utcDayStart(std::int64_t epochMs, const Calendar& calendar) {
  const auto date = calendar.components(epochMs);
  return static_cast<std::int64_t>(Calendar::utc().instantOf(date.year, date.month, date.day));
}

struct UsageCountsReporter::Core : std::enable_shared_from_this<UsageCountsReporter::Core> {
  Dependencies deps;
  std::optional<DatabaseQueue::Subscription> observation;
  std::optional<bool> lastSwitch;
  std::unique_ptr<RepeatingLoop> checking;
  bool running = false;

  DatabaseQueue& db() { return *deps.database; }

  void deliverSwitch() {
    bool on = false;
    try {
      on = db().read([](Connection& c) { return readUsageSharing(c); });
    } catch (const std::exception&) {
      return;  // observation errors are ignored
    }
    if (lastSwitch == on) return;
    lastSwitch = on;
    setEnabled(on);
  }

  void postDeliverSwitch() {
    std::weak_ptr<Core> weak = weak_from_this();
    deps.mainExecutor->post([weak] {
      if (auto core = weak.lock()) core->deliverSwitch();
    });
  }

  void setEnabled(bool enabled) {
    if (!enabled) {
      try {
        db().write([](Connection& c) { MetaStore::setValue(MetaKey::usageScreenOpens, std::nullopt, c); });
      } catch (const std::exception&) {
      }
      if (running) {
        running = false;
        checking.reset();
        deps.sender->stop();
      }
      return;
    }
    if (running) return;
    running = true;
    deps.sender->start();
    checkNow();
    std::weak_ptr<Core> weak = weak_from_this();
    MainExecutor* main = deps.mainExecutor;
    RepeatingLoop::Options options;
    options.interval = deps.checkInterval;
    options.initialDelay = deps.checkInterval;
    options.name = "usage-check";
    checking = std::make_unique<RepeatingLoop>(options, [weak, main](std::stop_token stop) {
      if (stop.stop_requested()) return;
      main->post([weak] {
        if (auto core = weak.lock()) core->checkNow();
      });
    });
  }

  void checkNow() {
    if (!running) return;
    const std::int64_t now = deps.clock->nowMs();
    const std::string today = dayKey(now, deps.calendar());
    std::optional<std::string> sent;
    try {
      sent = db().read([](Connection& c) { return MetaStore::value(MetaKey::usageReportSentDay, c); });
    } catch (const std::exception&) {
      sent.reset();
    }
    if (sent == today) return;
    UsageCountsReport report;
    try {
      report = makeReport(now, today);
    } catch (const std::exception&) {
      return;
    }
    deps.sender->send(report);
    try {
      db().write([&](Connection& c) { markUsageReportSent(report.screenOpens, today, c); });
    } catch (const std::exception&) {
    }
  }

  UsageCountsReport makeReport(std::int64_t now, const std::string& today) {
    const Settings settings = db().read([](Connection& c) { return Settings::load(c); });
    std::string first = today;
    if (const auto label = dayLabelDate(today))
      first = dayKeyOfDate(dayLabelDateAddingDays(*label, -6), labelCalendar());
    const std::int64_t active = db().read([&](Connection& c) { return daysActive(c, first, today); });
    const std::string installID = db().write([](Connection& c) { return MetaStore::usageInstallID(c); });
    auto flag = [&](MetaKey key) {
      return db().read(
          [&](Connection& c) { return MetaStore::value(key, c) == std::optional<std::string>("1"); });
    };
    UsageCountsReport report;
    report.installID = installID;
    report.appVersion = UsageCountsReport::Version::parse(deps.bundle.shortVersion);
    report.appBuild = UsageCountsReport::Version::parse(deps.bundle.build);
    report.onboardingFinished = flag(MetaKey::onboardingCompleted);
    const ScreenOpenCounts opens = db().read([](Connection& c) { return screenOpens(c); });
    report.calendarOn = flag(MetaKey::calendarEnabled);
    report.peopleOn = flag(MetaKey::peopleEnabled);
    report.day = utcDayStart(now, deps.calendar());
    report.channel = UsageCountsReport::Channel::beta;
    report.osMajor = std::clamp<std::int64_t>(deps.osMajorVersion, 0, 999);
    report.daysActiveLast7 = std::clamp<std::int64_t>(active, 0, 7);
    for (UsageScreen screen : UsageCountsReport::kAllScreens) {
      const auto found = opens.find(screen);
      report.screenOpens[screen] =
          std::clamp<std::int64_t>(found == opens.end() ? 0 : found->second, 0, kMaxScreenOpens);
    }
    report.notificationsOn = settings.notifyRecap || settings.notifyNudges;
    return report;
  }
};

UsageCountsReporter::UsageCountsReporter(Dependencies dependencies) : core_(std::make_shared<Core>()) {
  core_->deps = std::move(dependencies);
}

UsageCountsReporter::~UsageCountsReporter() {
  core_->checking.reset();
  core_->observation.reset();
}

void UsageCountsReporter::start() {
  Core& core = *core_;
  if (core.observation) return;
  std::weak_ptr<Core> weak = core_;
  // Only a change of the switch itself: not the markers every block and
  // heartbeat write beside it.
  core.observation = core.db().observeCommits([weak](const std::set<std::string>& tables) {
    if (!commitTouchesKeyedRow(tables, "meta", metaKeyText(MetaKey::analyticsEnabled))) return;
    if (auto c = weak.lock()) c->postDeliverSwitch();
  });
  core.postDeliverSwitch();
}

void UsageCountsReporter::setEnabled(bool enabled) { core_->setEnabled(enabled); }
void UsageCountsReporter::checkNow() { core_->checkNow(); }
UsageCountsReport UsageCountsReporter::makeReport(std::int64_t nowMs, const std::string& today) {
  return core_->makeReport(nowMs, today);
}
bool UsageCountsReporter::isRunning() const { return core_->running; }

}  // namespace orlune
