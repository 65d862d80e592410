#include "services/updater_host.h"

#include <gtest/gtest.h>

#include "gate_fixture.h"
#include "services/update_feed.h"

namespace orlune {
namespace {

using testing::GateFixture;

TEST(UpdateFeedTest, ParsesOnlyWellFormedFeeds) {
  EXPECT_EQ(parseUpdateFeed(R"({"version":"1.4.0","url":"https://example.com/releases/1.4.0"})"),
            (UpdateFeedEntry{"1.4.0", "https://example.com/releases/1.4.0"}));
  EXPECT_EQ(parseUpdateFeed(R"({"version":"2","url":"http://example.com/"})"),
            (UpdateFeedEntry{"2", std::nullopt}));
  EXPECT_EQ(parseUpdateFeed(R"({"version":"2","url":"https://127.0.0.1/"})"),
            (UpdateFeedEntry{"2", std::nullopt}));
  for (const char* bad :
       {"", "[]", "{}", R"({"version":1})", R"({"version":"1..2"})", R"({"version":"1.2.3.4.5"})",
        R"({"version":"1234567"})", R"({"version":"１.２"})", "{\"version\":"}) {
    EXPECT_EQ(parseUpdateFeed(bad), std::nullopt) << bad;
  }
  EXPECT_LT(compareVersions("1.2", "1.10"), 0);
  EXPECT_EQ(compareVersions("1.2", "1.2.0"), 0);
  EXPECT_GT(compareVersions("2.0.0.1", "2"), 0);
}

class UpdaterHostTest : public GateFixture {
 protected:
  std::vector<std::function<void()>> tasks;
  std::vector<UpdateCheckOutcome> outcomes;
  UpdaterHost host(std::optional<std::string> feed) {
    return UpdaterHost(
        gate, std::move(feed), "1.2.0",
        [this](std::function<void()> task) { tasks.push_back(std::move(task)); },
        [this](const UpdateCheckOutcome& outcome) { outcomes.push_back(outcome); });
  }
};

TEST_F(UpdaterHostTest, FeedCheckPassesTheGateAndIsRecorded) {
  transport->on("https://example.com/feed.json", FakeHttpTransport::ok(R"({"version":"1.3.0"})"));
  auto updater = std::make_shared<UpdaterHost>(host("https://example.com/feed.json"));
  UpdateCommand command;
  EXPECT_FALSE(command.validateMenuItem());  // before wiring
  command.setUpdater(updater);
  EXPECT_TRUE(command.validateMenuItem());

  command.checkForUpdates();
  EXPECT_FALSE(command.validateMenuItem());  // while a check runs
  command.checkForUpdates();                 // ignored
  ASSERT_EQ(tasks.size(), 1u);
  tasks[0]();
  EXPECT_TRUE(command.validateMenuItem());
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].kind, UpdateCheckOutcome::Kind::updateAvailable);
  EXPECT_EQ(outcomes[0].available->version, "1.3.0");

  auto records = ledger->entries();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].purposeText(), "update");
  EXPECT_EQ(records[0].host, "example.com");
  EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
  updater->setAutomaticallyDownloadsUpdates(true);
  EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
}

TEST_F(UpdaterHostTest, OutcomesOfFeedChecks) {
  transport->on("https://example.com/same.json", FakeHttpTransport::ok(R"({"version":"1.2"})"));
  transport->on("https://example.com/broken.json", FakeHttpTransport::ok("<html>"));
  FakeHttpTransport::Reply gone = FakeHttpTransport::ok("");
  gone.status = 410;
  transport->on("https://example.com/gone.json", gone);
  transport->on("https://example.com/huge.json",
                FakeHttpTransport::ok(std::string(kUpdateFeedLimit + 1, ' ')));

  using Kind = UpdateCheckOutcome::Kind;
  EXPECT_EQ(checkUpdateFeed(gate, "https://example.com/same.json", "1.2.0").kind, Kind::upToDate);
  EXPECT_EQ(checkUpdateFeed(gate, "https://example.com/broken.json", "1.2.0").kind, Kind::failed);
  EXPECT_EQ(checkUpdateFeed(gate, "https://example.com/gone.json", "1.2.0").kind, Kind::failed);
  EXPECT_EQ(checkUpdateFeed(gate, "https://example.com/huge.json", "1.2.0").kind, Kind::failed);
  EXPECT_EQ(checkUpdateFeed(gate, "http://example.com/same.json", "1.2.0").kind, Kind::failed);  // not https
  EXPECT_EQ(transport->requestCount("http://example.com/same.json"), 0);

  EXPECT_FALSE(host(std::nullopt).canCheckForUpdates());
  EXPECT_FALSE(host("http://example.com/feed.json").canCheckForUpdates());
  EXPECT_FALSE(host(std::nullopt).hasUpdateFeed());
  EXPECT_FALSE(host("http://example.com/feed.json").hasUpdateFeed());
  EXPECT_TRUE(host("https://example.com/feed.json").hasUpdateFeed());
  UpdateCommand command;
  EXPECT_FALSE(command.canEverCheck());
  command.setUpdater(std::make_shared<UpdaterHost>(host(std::nullopt)));
  EXPECT_FALSE(command.canEverCheck());
  command.setUpdater(std::make_shared<UpdaterHost>(host("https://example.com/feed.json")));
  EXPECT_TRUE(command.canEverCheck());
}

}  // namespace
}  // namespace orlune
