#include "diagnostics/crash_reporting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "database/sql/connection.h"
#include "diagnostics/crash_log_store.h"
#include "diagnostics/crash_sender.h"
#include "services/fake_http_transport.h"
#include "services/host_resolver.h"
#include "services/persistent_egress_ledger.h"
#include "services/public_suffix_list.h"
#include "services/shared_fetches.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

CrashSummary passCrash(std::int64_t signal) {
  CrashSummary s;
  s.signal = signal;
  s.frames = {{"orlune", static_cast<std::uint64_t>(signal)}};
  return s;
}

// Three unsent crashes at 1, 2 and 3 s (signals 1, 2, 3), held in memory,
// with writes that can be made to fail and a scripted server.
class CrashPassTest : public ::testing::Test {
 protected:
  CrashPassTest() {
    log.record({{1000, passCrash(1)}, {2000, passCrash(2)}, {3000, passCrash(3)}});
    reporting.isSharing = [this] { return sharing.load(); };
    reporting.update = [this](const CrashReporting::Change& change) -> std::optional<CrashLog> {
      std::lock_guard lock(mutex);
      ++updates;
      if (failWrites) return std::nullopt;
      change(log);
      return log;
    };
    reporting.send = [this](const CrashSummary& summary) {
      std::lock_guard lock(mutex);
      sentSignals.push_back(*summary.signal);
      const auto answer = answers.find(*summary.signal);
      return answer == answers.end() ? true : answer->second;
    };
  }

  std::vector<std::int64_t> sentFlags() const {
    std::vector<std::int64_t> out;
    for (const auto& crash : log.crashes) {
      if (crash.sent) out.push_back(*crash.summary.signal);
    }
    return out;
  }

  std::mutex mutex;
  CrashLog log;
  CrashReporting reporting;
  std::atomic<bool> sharing{true};
  bool failWrites = false;
  int updates = 0;
  std::map<std::int64_t, bool> answers;
  std::vector<std::int64_t> sentSignals;
};

TEST_F(CrashPassTest, SendsOldestFirstAndMarksEachAccepted) {
  reporting.sendPending();
  EXPECT_EQ(sentSignals, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(sentFlags(), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_FALSE(reporting.turn->taken());

  // Nothing left: the next pass reads the log and sends nothing.
  sentSignals.clear();
  reporting.sendPending();
  EXPECT_TRUE(sentSignals.empty());
}

TEST_F(CrashPassTest, StopsAtTheFirstRefusal) {
  answers[2] = false;
  reporting.sendPending();
  EXPECT_EQ(sentSignals, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(sentFlags(), (std::vector<std::int64_t>{1}));
  // The next pass starts again with the oldest unsent.
  sentSignals.clear();
  answers.clear();
  reporting.sendPending();
  EXPECT_EQ(sentSignals, (std::vector<std::int64_t>{2, 3}));
}

TEST_F(CrashPassTest, SharingOffSendsNothingAndIsAskedBeforeEveryCrash) {
  sharing = false;
  reporting.sendPending();
  EXPECT_TRUE(sentSignals.empty());

  sharing = true;
  reporting.send = [this](const CrashSummary& summary) {
    sentSignals.push_back(*summary.signal);
    sharing = false;  // switched off while the first request is out
    return true;
  };
  reporting.sendPending();
  EXPECT_EQ(sentSignals, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(sentFlags(), (std::vector<std::int64_t>{1}));
}

TEST_F(CrashPassTest, APassStaysBoundedWhileMarksCannotBeWritten) {
  // Reads work, writes of the marks fail: the pass ends instead of sending
  // the same crash again and again.
  int reads = 0;
  reporting.update = [&](const CrashReporting::Change& change) -> std::optional<CrashLog> {
    if (reads++ == 0) {
      change(log);
      return log;
    }
    return std::nullopt;
  };
  reporting.sendPending();
  EXPECT_EQ(sentSignals, (std::vector<std::int64_t>{1}));
  EXPECT_TRUE(sentFlags().empty());

  // Marks that are written but never take (the log keeps the crash unsent):
  // each unsent crash is sent once in the pass, no more.
  sentSignals.clear();
  reporting.update = [&](const CrashReporting::Change&) -> std::optional<CrashLog> { return log; };
  reporting.sendPending();
  EXPECT_EQ(sentSignals, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(CrashPassTest, AnUnreadableLogSendsNothing) {
  failWrites = true;
  reporting.sendPending();
  EXPECT_TRUE(sentSignals.empty());
  EXPECT_FALSE(reporting.turn->taken());
}

TEST_F(CrashPassTest, ASecondPassWhileOneRunsReturnsAtOnce) {
  std::promise<void> entered;
  std::promise<void> release;
  auto released = release.get_future().share();
  reporting.send = [&](const CrashSummary&) {
    entered.set_value();
    released.wait();
    return false;
  };
  std::thread first([&] { reporting.sendPending(); });
  entered.get_future().wait();
  const CrashReporting copy = reporting;  // copies share the turn
  EXPECT_TRUE(copy.turn->taken());
  const int updatesBefore = updates;
  copy.sendPending();
  EXPECT_EQ(updates, updatesBefore);
  release.set_value();
  first.join();
  EXPECT_FALSE(reporting.turn->taken());
}

TEST(CrashSharingTest, FollowsTheOptInUsageSwitch) {
  testing::MigratedTestDatabase database;
  const auto isSharing = CrashReporting::databaseIsSharing(database.queue());
  EXPECT_FALSE(isSharing());  // absent: nobody said yes yet
  const struct {
    const char* stored;
    bool sharing;
  } cases[] = {{"1", true}, {"0", false}, {"true", false}, {"", false}};
  for (const auto& c : cases) {
    database.queue().write([&](Connection& db) {
      MetaStore::setValue(MetaStore::Key::analyticsEnabled, std::string(c.stored), db);
    });
    EXPECT_EQ(isSharing(), c.sharing) << c.stored;
  }
}

TEST(CrashSharingTest, DatabaseUpdateGivesNothingWhenTheWriteFails) {
  testing::MigratedTestDatabase database;
  const auto update = CrashReporting::databaseUpdate(database.queue());
  const auto recorded = update(CrashReporting::record({{1000, passCrash(11)}}));
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->crashes.size(), 1u);
  database.queue().failStatementAfter(1, 10 /* SQLITE_IOERR */);
  EXPECT_EQ(update(CrashReporting::markSent(recorded->crashes.front())), std::nullopt);
  database.queue().clearInjectedFailure();
  const CrashLog stored = database.queue().read([](Connection& db) { return readCrashLog(db); });
  EXPECT_FALSE(stored.crashes.front().sent);
}

// The real gate over a scripted transport, with the ledger the Privacy page
// lists.
class CrashSendingThroughTheGateTest : public ::testing::Test {
 protected:
  static constexpr const char* kEndpoint = "https://support.example.com/orlune/crash";

  CrashSendingThroughTheGateTest() {
    resolver->set("support.example.com", {*parseIpAddress("93.184.216.34")});
    auto ledger = std::make_shared<PersistentEgressLedger>(database.queue());
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = transport;
    deps.sharedFetches = std::make_shared<SharedFetches>(
        ledger, [] { return std::chrono::nanoseconds(0); }, [] { return std::chrono::system_clock::now(); });
    deps.registrableDomain = [](std::string_view host) -> std::optional<std::string> {
      return std::string(host);
    };
    deps.resolver = resolver;
    deps.now = [] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000));
    };
    sender.emplace(NetworkGate(std::move(deps)), kEndpoint);
    reporting.isSharing = CrashReporting::databaseIsSharing(database.queue());
    reporting.update = CrashReporting::databaseUpdate(database.queue());
    reporting.send = [this](const CrashSummary& summary) { return sender->send(summary); };
    database.queue().write(
        [](Connection& db) { MetaStore::setValue(MetaStore::Key::analyticsEnabled, std::string("1"), db); });
    reporting.update(
        CrashReporting::record({{1000, passCrash(11)}, {2000, passCrash(6)}, {3000, passCrash(10)}}));
  }

  std::vector<std::int64_t> requestedSignals() const {
    std::vector<std::int64_t> out;
    for (const HttpRequest& request : transport->requests()) {
      out.push_back(nlohmann::json::parse(request.body).at("crash").at("signal").get<std::int64_t>());
    }
    return out;
  }

  std::vector<bool> storedSentFlags() {
    const CrashLog log = database.queue().read([](Connection& db) { return readCrashLog(db); });
    std::vector<bool> out;
    for (const auto& crash : log.crashes) out.push_back(crash.sent);
    return out;
  }

  testing::MigratedTestDatabase database;
  std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::optional<CrashSender> sender;
  CrashReporting reporting;
};

TEST_F(CrashSendingThroughTheGateTest, AcceptedCrashesAreMarkedAndEveryRequestIsInTheLedger) {
  FakeHttpTransport::Reply accepted;
  accepted.status = 202;
  FakeHttpTransport::Reply failing;
  failing.status = 500;
  transport->then(kEndpoint, accepted);
  transport->then(kEndpoint, failing);
  reporting.sendPending();

  EXPECT_EQ(requestedSignals(), (std::vector<std::int64_t>{11, 6}));
  EXPECT_EQ(storedSentFlags(), (std::vector<bool>{false, false, true}));  // newest first
  EXPECT_EQ(database.count("SELECT COUNT(*) FROM egress_log WHERE purpose = 'crash-report' AND "
                           "host = 'support.example.com'"),
            2);

  // The request: a JSON POST of the summary under schema 2.
  const HttpRequest request = transport->requests().front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(headerValue(request.headers, "content-type"), "application/json");
  EXPECT_EQ(request.body.substr(0, 9), R"({"crash":)");
  EXPECT_NE(request.body.find(R"(,"schema":2})"), std::string::npos);
}

TEST_F(CrashSendingThroughTheGateTest, OnlyTwoHundredTwoCountsAsAccepted) {
  for (int status : {200, 201, 204, 301, 429}) {
    FakeHttpTransport::Reply reply;
    reply.status = status;
    transport->on(kEndpoint, reply);
    EXPECT_FALSE(sender->send(passCrash(11))) << status;
  }
  transport->on(kEndpoint, FakeHttpTransport::failure(TransportErrorCode::timedOut));
  EXPECT_FALSE(sender->send(passCrash(11)));
  FakeHttpTransport::Reply accepted;
  accepted.status = 202;
  transport->on(kEndpoint, accepted);
  EXPECT_TRUE(sender->send(passCrash(11)));
}

TEST_F(CrashSendingThroughTheGateTest, NothingLeavesWhileSharingIsOff) {
  database.queue().write(
      [](Connection& db) { MetaStore::setValue(MetaStore::Key::analyticsEnabled, std::nullopt, db); });
  reporting.sendPending();
  EXPECT_EQ(transport->requestCount(), 0);
  EXPECT_EQ(database.count("SELECT COUNT(*) FROM egress_log"), 0);
}

}  // namespace
}  // namespace orlune
