#include "services/notifications/notification_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <thread>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "settings/meta_store.h"
#include "settings/settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;

// A notification centre whose answers the test scripts.
class FakeCenter final : public LocalNotificationCenter {
 public:
  void authorizationStatus(std::function<void(NotificationPermissionState)> done) override {
    ++statusReads;
    done(state);
  }
  void requestAuthorization(std::function<void(NotificationAuthorizationAnswer)> done) override {
    ++requests;
    pendingRequests.push_back(std::move(done));
  }
  void add(std::string title, std::string body, std::function<void()> onClick,
           std::function<void()> done) override {
    posted.push_back({std::move(title), std::move(body)});
    clicks.push_back(std::move(onClick));
    done();
  }
  void requestFocusStatusAuthorization(std::function<void()> done) override {
    ++focusRequests;
    done();
  }
  NotificationPermissionState state = NotificationPermissionState::authorized;
  int statusReads = 0, requests = 0, focusRequests = 0;
  std::deque<std::function<void(NotificationAuthorizationAnswer)>> pendingRequests;
  std::vector<std::pair<std::string, std::string>> posted;
  std::vector<std::function<void()>> clicks;
};

class NotificationServiceTest : public ::testing::Test {
 protected:
  NotificationServiceTest() {
    NotificationService::Dependencies deps;
    deps.database = &db.queue();
    deps.notificationCenter = center;
    deps.mainExecutor = &main;
    deps.openHistory = [this] { ++historyOpened; };
    deps.readRecapFigures = [this](Connection&, const std::string& day) {
      if (failFigures) throw std::runtime_error("read failed");
      figuresAskedFor = day;
      return figures;
    };
    service = std::make_unique<NotificationService>(deps);
  }

  void recap(const std::string& day) {
    bool done = false;
    service->postDailyRecapIfNeeded(day, now, zone, [&] { done = true; });
    main.runPending();
    EXPECT_TRUE(done);
  }

  SettingsTestDatabase db;
  ManualMainExecutor main;
  std::shared_ptr<FakeCenter> center = std::make_shared<FakeCenter>();
  std::unique_ptr<NotificationService> service;
  int historyOpened = 0;
  RecapFigures figures{22'320'000, "Development", 7'500'000};
  bool failFigures = false;
  std::string figuresAskedFor;
  Calendar zone = *Calendar::inZone("Europe/Berlin");
  std::int64_t now = static_cast<std::int64_t>(zone.instantOf(2024, 3, 5, 8, 30));
};

TEST_F(NotificationServiceTest, PostsYesterdaysRecapOnceAndOpensHistoryOnClick) {
  recap("2024-03-04");
  ASSERT_EQ(center->posted.size(), 1u);
  EXPECT_EQ(center->posted[0].first, "Yesterday, recapped");
  EXPECT_EQ(center->posted[0].second, "6h 12m tracked \u00B7 mostly Development \u00B7 2h 5m deep focus");
  EXPECT_EQ(db.raw(MetaKey::recapNotifiedDay), "2024-03-04");
  recap("2024-03-04");
  EXPECT_EQ(center->posted.size(), 1u);
  center->clicks[0]();
  EXPECT_EQ(historyOpened, 1);
}

TEST_F(NotificationServiceTest, OnlyYesterdayGetsARecap) {
  recap("2024-03-03");
  recap("2024-03-05");
  EXPECT_TRUE(center->posted.empty());
  EXPECT_EQ(db.raw(MetaKey::recapNotifiedDay), std::nullopt);
}

TEST_F(NotificationServiceTest, BodyLeavesOutMissingParts) {
  figures = {45'000, std::nullopt, 0};
  recap("2024-03-04");
  ASSERT_EQ(center->posted.size(), 1u);
  EXPECT_EQ(center->posted[0].second, "45s tracked");
}

TEST_F(NotificationServiceTest, NothingIsPostedOrRecordedWithoutTimeSwitchOrPermission) {
  figures.totalActiveMs = 0;
  recap("2024-03-04");
  EXPECT_EQ(db.raw(MetaKey::recapNotifiedDay), std::nullopt);

  figures.totalActiveMs = 1000;
  center->state = NotificationPermissionState::denied;
  recap("2024-03-04");
  center->state = NotificationPermissionState::notDetermined;
  recap("2024-03-04");
  EXPECT_EQ(center->requests, 0);  // the recap never prompts
  center->state = NotificationPermissionState::authorized;

  db.put(MetaKey::notifyRecap, "0");
  recap("2024-03-04");
  failFigures = true;
  db.put(MetaKey::notifyRecap, std::nullopt);
  recap("2024-03-04");
  EXPECT_TRUE(center->posted.empty());
  EXPECT_EQ(db.raw(MetaKey::recapNotifiedDay), std::nullopt);

  failFigures = false;
  recap("2024-03-04");  // the same day later, with recorded time
  EXPECT_EQ(center->posted.size(), 1u);
  EXPECT_EQ(figuresAskedFor, "2024-03-04");
}

// The recap's reads and its write run off the calling thread (the user
// interface's, which must never wait behind a relink holding the writer),
// and the recap is still posted once, with the same text, even when asked
// for twice while under way.
TEST_F(NotificationServiceTest, TheRecapReadsAndWritesOffTheCallingThreadAndIsPostedOnce) {
  SerialExecutor databaseWork{"recap reads"};
  NotificationService::Dependencies deps;
  deps.database = &db.queue();
  deps.notificationCenter = center;
  deps.mainExecutor = &main;
  deps.readRecapFigures = [this](Connection&, const std::string&) { return figures; };
  deps.runDatabaseWork = [&](std::function<void()> job) { databaseWork.post(std::move(job)); };
  NotificationService offMain(deps);

  int callerUses = 0;
  db.queue().turnWatch().watch(std::this_thread::get_id(),
                               [&](std::chrono::nanoseconds, std::chrono::nanoseconds) { ++callerUses; });
  int done = 0;
  offMain.postDailyRecapIfNeeded("2024-03-04", now, zone, [&] { ++done; });
  offMain.postDailyRecapIfNeeded("2024-03-04", now, zone, [&] { ++done; });
  EXPECT_EQ(done, 1);  // the second: under way already
  EXPECT_TRUE(center->posted.empty());
  // Each step's answer comes back through the main executor.
  for (int turn = 0; turn < 20 && done < 2; ++turn) {
    databaseWork.submit([] {}).wait();
    main.runPending();
  }
  db.queue().turnWatch().watch(std::this_thread::get_id(), {});
  EXPECT_EQ(callerUses, 0);
  EXPECT_EQ(done, 2);
  ASSERT_EQ(center->posted.size(), 1u);
  EXPECT_EQ(center->posted[0].first, "Yesterday, recapped");
  EXPECT_EQ(center->posted[0].second, "6h 12m tracked \u00B7 mostly Development \u00B7 2h 5m deep focus");
  EXPECT_EQ(db.raw(MetaKey::recapNotifiedDay), "2024-03-04");

  // Handled: a later request posts nothing.
  offMain.postDailyRecapIfNeeded("2024-03-04", now, zone, [&] { ++done; });
  for (int turn = 0; turn < 20 && done < 3; ++turn) {
    databaseWork.submit([] {}).wait();
    main.runPending();
  }
  EXPECT_EQ(done, 3);
  EXPECT_EQ(center->posted.size(), 1u);
  databaseWork.shutdown();
}

TEST_F(NotificationServiceTest, PermissionRequestIsSharedAndAsksFocusOnce) {
  center->state = NotificationPermissionState::notDetermined;
  std::vector<bool> answers;
  service->requestAuthorization([&](bool ok) { answers.push_back(ok); });
  main.runPending();
  service->requestAuthorization([&](bool ok) { answers.push_back(ok); });
  main.runPending();
  ASSERT_EQ(center->pendingRequests.size(), 1u);
  center->pendingRequests.front()(NotificationAuthorizationAnswer::granted);
  main.runPending();
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(center->requests, 1);
  EXPECT_EQ(center->focusRequests, 1);

  center->state = NotificationPermissionState::authorized;
  service->requestAuthorization([&](bool ok) { answers.push_back(ok); });
  main.runPending();
  EXPECT_EQ(answers.back(), true);
  EXPECT_EQ(center->focusRequests, 1);

  center->state = NotificationPermissionState::denied;
  service->requestAuthorization([&](bool ok) { answers.push_back(ok); });
  main.runPending();
  EXPECT_EQ(answers.back(), false);
}

TEST_F(NotificationServiceTest, RefusedOrFailedRequestIsFalse) {
  center->state = NotificationPermissionState::notDetermined;
  for (auto answer : {NotificationAuthorizationAnswer::refused, NotificationAuthorizationAnswer::failed}) {
    std::optional<bool> result;
    service->requestAuthorization([&](bool ok) { result = ok; });
    main.runPending();
    center->pendingRequests.front()(answer);
    center->pendingRequests.pop_front();
    main.runPending();
    EXPECT_EQ(result, false);
  }
  EXPECT_EQ(center->focusRequests, 0);
}

TEST(YesterdayDayKeyTest, CalendarDateBeforeNowAcrossDaylightSaving) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  // 2024-03-31 is 23 hours long in Berlin; 00:30 on the next day.
  EXPECT_EQ(yesterdayDayKey(static_cast<std::int64_t>(berlin.instantOf(2024, 4, 1, 0, 30)), berlin),
            "2024-03-31");
  EXPECT_EQ(yesterdayDayKey(static_cast<std::int64_t>(berlin.instantOf(2024, 3, 31, 23, 59)), berlin),
            "2024-03-30");
  const Calendar samoa = *Calendar::inZone("Pacific/Apia");
  EXPECT_EQ(yesterdayDayKey(static_cast<std::int64_t>(samoa.instantOf(2012, 1, 1, 10)), samoa), "2011-12-31");
}

}  // namespace
}  // namespace orlune
