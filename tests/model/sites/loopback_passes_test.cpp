// The start-up passes and a visit, end to end over the network gate, libcurl
// and a plain HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include "model/sites/site_category_resolver.h"
#include "model/sites/site_fetchers.h"
#include "services/curl_http_transport.h"
#include "services/host_resolver.h"
#include "services/in_memory_egress_ledger.h"
#include "services/loopback_http_server.h"
#include "services/network_gate.h"
#include "services/shared_fetches.h"
#include "site_test_database.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

class LoopbackPassesTest : public ::testing::Test {
 protected:
  LoopbackPassesTest() {
    for (auto host : {"music.orlune-test.com", "quiet.orlune-test.com", "visit.orlune-test.com"}) {
      resolver->set(host, {*parseIpAddress("127.0.0.1")});
    }
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = std::make_shared<CurlHttpTransport>();
    deps.sharedFetches = std::make_shared<SharedFetches>(ledger, continuousClockNow,
                                                         [] { return std::chrono::system_clock::now(); });
    deps.resolver = resolver;
    deps.addressPolicy = AddressPolicy{{*parseIpAddress("127.0.0.1")}};
    gate = std::make_unique<NetworkGate>(std::move(deps));
  }

  std::unique_ptr<SiteCategoryResolver> makeResolver() {
    SiteCategoryResolver::Dependencies deps;
    deps.records = database.records;
    // The loopback server speaks plain HTTP on its own port; everything else
    // is the gate's ordinary page fetch.
    deps.fetchHTML = [this](std::string_view domain) {
      return gate->fetchPage("http://" + std::string(domain) + ":" + std::to_string(server.port()) + "/",
                             EgressPurpose::siteMetadata);
    };
    deps.now = [] { return std::int64_t{1'765'000'000'000}; };
    return std::make_unique<SiteCategoryResolver>(std::move(deps));
  }

  LoopbackHttpServer server{[](const LoopbackHttpServer::Request& request) {
    LoopbackHttpServer::Reply reply;
    const std::string host = request.header("Host");
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    if (host.starts_with("music.") || host.starts_with("visit.")) {
      reply.body = "<title>Tunes</title><meta name=description content='music, albums and playlists'>";
    } else {
      reply.status = 503;
    }
    return reply;
  }};
  testing::SiteTestDatabase database;
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::shared_ptr<InMemoryEgressLedger> ledger = std::make_shared<InMemoryEgressLedger>(100);
  std::unique_ptr<NetworkGate> gate;
};

TEST_F(LoopbackPassesTest, BacklogPassFetchesThroughTheGateAndRecordsEachRequest) {
  for (auto domain : {"music.orlune-test.com", "quiet.orlune-test.com"}) {
    SiteIdentity row;
    row.domain = domain;
    row.categorySource = "seo-unknown";
    row.categoryResolved = true;
    database.putIdentity(row);
  }
  auto sites = makeResolver();
  sites->startBackgroundPasses(5ms);
  sites->ensureCategory("visit.orlune-test.com");
  sites->waitUntilIdle();
  sites->waitUntilIdle();

  EXPECT_EQ(database.identity("music.orlune-test.com")->category, "Music");
  EXPECT_EQ(database.identity("visit.orlune-test.com")->category, "Music");
  EXPECT_EQ(database.identity("quiet.orlune-test.com")->category, std::nullopt);
  EXPECT_FALSE(database.metadata("quiet.orlune-test.com")->fetchSucceeded);
  EXPECT_EQ(server.requests().size(), 3u);

  std::multiset<std::string> hosts;
  for (const auto& record : ledger->entries()) {
    hosts.insert(record.host);
    EXPECT_EQ(record.purposes, std::vector<EgressPurpose>{EgressPurpose::siteMetadata});
  }
  EXPECT_EQ(hosts, (std::multiset<std::string>{"music.orlune-test.com", "quiet.orlune-test.com",
                                               "visit.orlune-test.com"}));
}

TEST_F(LoopbackPassesTest, PageFetcherNeverRequestsSecretPaths) {
  auto fetch = gatePageFetcher(*gate);
  EXPECT_EQ(
      fetch(*VisitedPage::make("visit.orlune-test.com", "/password/reset/8f14e45fceea167a5a36dedd4bea2543")),
      std::nullopt);
  EXPECT_TRUE(ledger->entries().empty());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace orlune
