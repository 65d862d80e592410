#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "database/sql/connection.h"
#include "gate_fixture.h"
#include "services/usage/analytics_usage_sender.h"
#include "services/usage/usage_counts_report.h"
#include "services/usage/usage_counts_reporter.h"
#include "services/usage/usage_counts_sending.h"
#include "services/usage/usage_event_filter.h"
#include "services/usage/usage_screen_opens.h"
#include "settings/meta_store.h"
#include "settings/settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;
using Json = nlohmann::ordered_json;
using Version = UsageCountsReport::Version;

TEST(UsageVersionTest, ParsesOnlyShortDigitPieces) {
  EXPECT_EQ(Version::parse("2.1")->text(), "2.1");
  EXPECT_EQ(Version::parse("3.010")->text(), "3.10");
  EXPECT_EQ(Version::parse("1.2.3.4")->text(), "1.2.3.4");
  EXPECT_EQ(Version::parse("999999")->text(), "999999");
  for (const char* bad :
       {"2.1 beta", "2..1", "1.2.3.4.5", "1234567", "", ".1", "1.", "\xEF\xBC\x91.2", "-1", "+1"}) {
    EXPECT_FALSE(Version::parse(std::string(bad))) << bad;
  }
  EXPECT_FALSE(Version::parse(std::nullopt));
}

UsageCountsReport sampleReport() {
  UsageCountsReport r;
  r.installID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  r.day = 1709596800000;  // 2024-03-05T00:00:00Z
  r.appVersion = Version::parse("2.1");
  r.osMajor = 6;
  r.daysActiveLast7 = 3;
  r.onboardingFinished = true;
  r.screenOpens = {{UsageScreen::today, 4}, {UsageScreen::plan, 10000}};
  r.calendarOn = true;
  return r;
}

Json propertiesOf(const UsageCountsReport& report) {
  Json out = Json::object();
  for (const auto& [name, value] : UsageCountsReport::eventProperties(report)) {
    std::visit([&](const auto& v) { out[name] = v; }, value);
  }
  return out;
}

TEST(UsageEventTest, PropertiesAndFilterKeepExactlyTheEighteen) {
  Json properties = propertiesOf(sampleReport());
  EXPECT_EQ(properties.size(), 18u);
  EXPECT_EQ(properties["install_id"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
  EXPECT_EQ(properties["app_build"], "unknown");
  EXPECT_EQ(properties["opens_you"], 0);
  EXPECT_EQ(properties["opens_plan"], 10000);
  properties["$lib"] = "extra";
  const auto filtered = filterUsageEventProperties("daily_usage", properties);
  ASSERT_TRUE(filtered);
  EXPECT_EQ(filtered->size(), 18u);
  EXPECT_FALSE(filtered->contains("$lib"));
  EXPECT_EQ((*filtered)["$geoip_disable"], true);
  EXPECT_EQ((*filtered)["$process_person_profile"], false);
}

TEST(UsageEventTest, FilterDropsMalformedEvents) {
  const Json good = propertiesOf(sampleReport());
  EXPECT_FALSE(filterUsageEventProperties("other_event", good));
  struct Case {
    const char* property;
    Json value;  // null removes the property
  };
  const Case cases[] = {
      {"opens_today", Json()},    {"opens_today", -1},          {"opens_today", 1.5},
      {"opens_today", 10001},     {"opens_today", true},        {"opens_today", "3"},
      {"channel", "stable"},      {"install_id", "not-a-uuid"}, {"install_id", 7},
      {"calendar_on", 1},         {"app_version", "2.1 beta"},  {"app_build", 21},
      {"$geoip_disable", Json()},
  };
  for (const auto& c : cases) {
    Json bad = good;
    if (c.value.is_null()) {
      bad.erase(c.property);
    } else {
      bad[c.property] = c.value;
    }
    EXPECT_FALSE(filterUsageEventProperties("daily_usage", bad)) << c.property << " " << c.value.dump();
  }
  Json whole = good;
  whole["opens_today"] = 12.0;
  whole["app_version"] = "3.010";
  const auto filtered = filterUsageEventProperties("daily_usage", whole);
  ASSERT_TRUE(filtered);
  EXPECT_EQ((*filtered)["opens_today"], 12);
  EXPECT_EQ((*filtered)["app_version"], "3.10");
}

class ScreenOpensTest : public ::testing::Test {
 protected:
  SettingsTestDatabase db;
};

TEST_F(ScreenOpensTest, ReadsCapsAndWritesSortedKeys) {
  db.put(MetaKey::analyticsEnabled, "1");
  db.put(MetaKey::usageScreenOpens, R"({"today":20000,"plan":0,"nothing":3})");
  db.queue().write([](Connection& c) {
    EXPECT_EQ(screenOpens(c), (ScreenOpenCounts{{UsageScreen::today, 10000}}));
    recordScreenOpen(UsageScreen::plan, c);
  });
  EXPECT_EQ(db.raw(MetaKey::usageScreenOpens), R"({"plan":1,"today":10000})");
  db.put(MetaKey::usageScreenOpens, R"({"today":"x"})");
  EXPECT_TRUE(db.queue().read([](Connection& c) { return screenOpens(c); }).empty());
}

TEST_F(ScreenOpensTest, CountsOnlyAfterTheUserOptedIn) {
  for (std::optional<std::string> value :
       {std::optional<std::string>(), std::optional<std::string>("0"), std::optional<std::string>("yes")}) {
    db.put(MetaKey::analyticsEnabled, value);
    db.queue().write([](Connection& c) { recordScreenOpen(UsageScreen::today, c); });
    EXPECT_EQ(db.raw(MetaKey::usageScreenOpens), std::nullopt);
  }
}

TEST_F(ScreenOpensTest, MarkingSentLowersCountsAndStoresTheDay) {
  db.put(MetaKey::usageScreenOpens, R"({"today":3,"you":2})");
  db.queue().write([](Connection& c) { markUsageReportSent({{UsageScreen::today, 5}}, "2024-03-05", c); });
  EXPECT_EQ(db.raw(MetaKey::usageScreenOpens), R"({"you":2})");
  EXPECT_EQ(db.raw(MetaKey::usageReportSentDay), "2024-03-05");
  db.queue().write([](Connection& c) { markUsageReportSent({{UsageScreen::you, 2}}, "2024-03-06", c); });
  EXPECT_EQ(db.raw(MetaKey::usageScreenOpens), std::nullopt);
}

class RecordingSender final : public UsageCountsSending {
 public:
  void start() override { events.push_back("start"); }
  void send(const UsageCountsReport& report) override {
    events.push_back("send");
    reports.push_back(report);
  }
  void stop() override { events.push_back("stop"); }
  std::vector<std::string> events;
  std::vector<UsageCountsReport> reports;
};

class UsageReporterTest : public ::testing::Test {
 protected:
  UsageReporterTest() {
    UsageCountsReporter::Dependencies deps;
    deps.database = &db.queue();
    deps.sender = sender;
    deps.clock = &clock;
    deps.calendar = [this] { return zone; };
    deps.bundle = {"2.1", "2..1"};
    deps.osMajorVersion = 6;
    deps.mainExecutor = &main;
    deps.checkInterval = std::chrono::hours(24);
    reporter = std::make_unique<UsageCountsReporter>(deps);
  }
  void addBlock(const std::string& day) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (0, 1, 'A', 'a', 'Other', 'app', ?)",
          day);
    });
  }

  SettingsTestDatabase db;
  ManualMainExecutor main;
  std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
  Calendar zone = *Calendar::inZone("America/Los_Angeles");
  // 2024-03-05 22:30 in Los Angeles, already 2024-03-06 in UTC.
  ManualClock clock{static_cast<std::int64_t>(zone.instantOf(2024, 3, 5, 22, 30))};
  std::unique_ptr<UsageCountsReporter> reporter;
};

TEST_F(UsageReporterTest, NothingRunsUntilTheUserOptsIn) {
  reporter->start();
  main.runPending();
  EXPECT_FALSE(reporter->isRunning());
  EXPECT_TRUE(sender->events.empty());

  addBlock("2024-03-05");
  addBlock("2024-02-27");  // outside the seven days
  db.put(MetaKey::usageScreenOpens, R"({"today":4})");
  db.put(MetaKey::analyticsEnabled, "1");
  main.runPending();
  EXPECT_TRUE(reporter->isRunning());
  EXPECT_EQ(sender->events, (std::vector<std::string>{"start", "send"}));
  const UsageCountsReport& report = sender->reports.at(0);
  EXPECT_EQ(report.day, 1709596800000);  // 00:00 UTC of the local date
  EXPECT_EQ(report.daysActiveLast7, 1);
  EXPECT_EQ(report.appVersion, Version::parse("2.1"));
  EXPECT_EQ(report.appBuild, std::nullopt);
  EXPECT_EQ(report.screenOpens.at(UsageScreen::today), 4);
  EXPECT_EQ(report.screenOpens.size(), 6u);
  EXPECT_TRUE(report.notificationsOn);
  EXPECT_EQ(db.raw(MetaKey::usageReportSentDay), "2024-03-05");
  EXPECT_EQ(db.raw(MetaKey::usageScreenOpens), std::nullopt);  // lowered by what was reported

  reporter->checkNow();
  EXPECT_EQ(sender->reports.size(), 1u);
  clock.advance(2 * 3600 * 1000);  // past local midnight
  reporter->checkNow();
  EXPECT_EQ(sender->reports.size(), 2u);

  db.put(MetaKey::usageScreenOpens, R"({"today":4})");
  db.put(MetaKey::analyticsEnabled, "0");
  main.runPending();
  EXPECT_FALSE(reporter->isRunning());
  EXPECT_EQ(sender->events.back(), "stop");
  EXPECT_EQ(db.raw(MetaKey::usageScreenOpens), std::nullopt);
}

TEST_F(UsageReporterTest, DaysActiveOnTheFirstDay) {
  db.put(MetaKey::analyticsEnabled, "1");
  EXPECT_EQ(reporter->makeReport(clock.nowMs(), "2024-03-05").daysActiveLast7, 0);
  addBlock("2024-03-05");
  addBlock("2024-02-28");  // the first day of the window
  EXPECT_EQ(reporter->makeReport(clock.nowMs(), "2024-03-05").daysActiveLast7, 2);
}

class UsageSenderTest : public testing::GateFixture {
 protected:
  // Sends run on the sender's own thread.
  void waitForLedgerEntries(std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ledger->entries().size() < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST_F(UsageSenderTest, PostsTheFilteredEventThroughTheGate) {
  EXPECT_EQ(AnalyticsUsageSender::projectKey(std::string("phc_abc")), "phc_abc");
  EXPECT_EQ(AnalyticsUsageSender::projectKey(std::string("sk_abc")), std::nullopt);
  EXPECT_EQ(AnalyticsUsageSender::make("phc_abc", "http://example.com", gate), nullptr);
  EXPECT_EQ(AnalyticsUsageSender::make("", "https://example.com", gate), nullptr);
  auto sender = AnalyticsUsageSender::make("phc_abc", "https://example.com/", gate);
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->endpoint(), "https://example.com/i/v0/e/");
  const auto body = sender->requestBody(sampleReport());
  ASSERT_TRUE(body);
  const Json event = Json::parse(*body);
  EXPECT_EQ(event["event"], "daily_usage");
  EXPECT_EQ(event["distinct_id"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
  EXPECT_EQ(event["timestamp"], "2024-03-05T00:00:00Z");
  EXPECT_EQ(event["properties"].size(), 18u);

  UsageCountsReport bad = sampleReport();
  bad.installID = "nope";
  EXPECT_FALSE(sender->requestBody(bad));

  transport->on("https://example.com/i/v0/e/", FakeHttpTransport::ok("{}"));
  sender->send(sampleReport());  // not started: nothing
  sender->start();
  sender->send(bad);  // dropped by the filter
  sender->send(sampleReport());
  sender->stop();                // what was handed over still goes out
  sender->send(sampleReport());  // stopped: nothing
  waitForLedgerEntries(1);
  const auto requests = transport->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, *body);
  ASSERT_EQ(ledger->entries().size(), 1u);
  EXPECT_EQ(ledger->entries()[0].host, "example.com");
  // Recorded as what it is.
  EXPECT_EQ(ledger->entries()[0].purposes, std::vector<EgressPurpose>{EgressPurpose::usageCounts});
  EXPECT_EQ(ledger->entries()[0].purposeText(), "usage-counts");
  EXPECT_EQ(egressPurposeFromRawText("usage-counts"), EgressPurpose::usageCounts);
}

TEST_F(UsageSenderTest, SwitchingOffNeverWaitsForASendInFlight) {
  const std::string endpoint = "https://example.com/i/v0/e/";
  transport->on(endpoint, FakeHttpTransport::ok("{}"));
  transport->hold(endpoint);
  auto sender = AnalyticsUsageSender::make("phc_abc", "https://example.com", gate);
  sender->start();
  sender->send(sampleReport());
  while (transport->requestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));

  // The request hangs; switching off (on the main thread) returns at once.
  auto stopping = std::async(std::launch::async, [&] { sender->stop(); });
  const bool returned = stopping.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  EXPECT_TRUE(returned) << "stop() waited for the send in flight";
  transport->release(endpoint);
  stopping.wait();
  waitForLedgerEntries(1);

  // Going away stops a send still in flight instead of waiting for it.
  sender->start();
  transport->hold(endpoint);
  sender->send(sampleReport());
  while (transport->requestCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  auto destroying = std::async(std::launch::async, [&] { sender.reset(); });
  const bool destroyed = destroying.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  EXPECT_TRUE(destroyed) << "the sender waited for a hanging send";
  transport->release(endpoint);
  destroying.wait();
  EXPECT_EQ(ledger->entries().size(), 2u);  // it had left: recorded, with what had arrived
}

}  // namespace
}  // namespace orlune
