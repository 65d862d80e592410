#include <gtest/gtest.h>

#include <thread>

#include "gate_fixture.h"

namespace orlune {
namespace {

using testing::GateFixture;

// Waits (boundedly) until condition holds.
template <class F>
bool eventually(F condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

class SharedFetchesTest : public GateFixture {};

TEST_F(SharedFetchesTest, ConcurrentCallersJoinOneFetchAndOneRecord) {
  const std::string url = "https://example.com/";
  transport->on(url, FakeHttpTransport::ok("<html>home</html>", {{"Content-Type", "text/html"}}));
  transport->hold(url);

  std::optional<std::string> first, second, third;
  std::thread a([&] { first = gate.fetchHomepage("example.com", EgressPurpose::siteIcon); });
  ASSERT_TRUE(eventually([&] { return transport->requestCount() == 1; }));
  std::thread b([&] { second = gate.fetchHomepage("example.com", EgressPurpose::siteMetadata); });
  ASSERT_TRUE(eventually([&] { return fetches->callers(url) == 2; }));
  std::thread c([&] { third = gate.fetchHomepage("example.com", EgressPurpose::siteIcon); });
  ASSERT_TRUE(eventually([&] { return fetches->callers(url) == 3; }));
  transport->release(url);
  a.join();
  b.join();
  c.join();

  EXPECT_EQ(first, "<html>home</html>");
  EXPECT_EQ(second, first);
  EXPECT_EQ(third, first);
  EXPECT_EQ(transport->requestCount(), 1);
  auto entries = ledger->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].purposeText(), "site-icon, site-metadata");
  EXPECT_EQ(entries[0].host, "example.com");
  EXPECT_EQ(entries[0].bytesReceived, 17);
}

TEST_F(SharedFetchesTest, KeepsSuccessfulResultsForTheKeepWindow) {
  const std::string url = "https://example.com/";
  transport->on(url, FakeHttpTransport::ok("<html>1</html>"));
  EXPECT_TRUE(gate.fetchHomepage("example.com", EgressPurpose::siteIcon));
  continuousNow += std::chrono::seconds(300);
  EXPECT_TRUE(gate.fetchHomepage("example.com", EgressPurpose::pageMetadata));
  EXPECT_EQ(transport->requestCount(), 1);
  EXPECT_EQ(ledger->entries().size(), 1u);  // the reuse is not recorded

  continuousNow += std::chrono::milliseconds(299'900);  // 599.9 s after keeping
  EXPECT_TRUE(fetches->isKept(url));
  gate.fetchHomepage("example.com", EgressPurpose::siteIcon);
  EXPECT_EQ(transport->requestCount(), 1);
  continuousNow += std::chrono::milliseconds(100);  // exactly 600 s
  gate.fetchHomepage("example.com", EgressPurpose::siteIcon);
  EXPECT_EQ(transport->requestCount(), 2);
}

TEST_F(SharedFetchesTest, FailuresAndNon2xxAreNotKept) {
  const std::string url = "https://example.com/";
  FakeHttpTransport::Reply notFound = FakeHttpTransport::ok("nope");
  notFound.status = 404;
  transport->then(url, notFound);
  transport->then(url, FakeHttpTransport::failure(TransportErrorCode::timedOut, true));
  transport->on(url, FakeHttpTransport::ok("<html>ok</html>"));
  // The www alternative is not there either.
  transport->on("https://www.example.com/",
                FakeHttpTransport::failure(TransportErrorCode::cannotConnect, false));

  EXPECT_EQ(gate.fetchHomepage("example.com", EgressPurpose::siteIcon), std::nullopt);  // 404
  EXPECT_FALSE(fetches->isKept(url));
  EXPECT_EQ(gate.fetchHomepage("example.com", EgressPurpose::siteIcon), std::nullopt);  // timed out
  EXPECT_FALSE(fetches->isKept(url));
  EXPECT_EQ(gate.fetchHomepage("example.com", EgressPurpose::siteIcon), "<html>ok</html>");
  EXPECT_EQ(transport->requestCount(url), 3);
  // 404 recorded; the timed-out request left and is recorded; then the success.
  EXPECT_EQ(recordedHosts(), (std::vector<std::pair<std::string, std::int64_t>>{
                                 {"example.com", 4}, {"example.com", 0}, {"example.com", 15}}));
}

TEST_F(SharedFetchesTest, KeptBodiesAreCutAndTheEarliestIsEvicted) {
  auto operation = [](std::string body) {
    return [body](const HopSink& sink) {
      sink(EgressHop{"h.com", static_cast<std::int64_t>(body.size())});
      CheckedResponse response;
      response.data = body;
      response.response.status = 200;
      response.host = "h.com";
      return response;
    };
  };
  const std::string big(600000, 'b');
  auto firstCaller = fetches->fetch("https://big.com/", EgressPurpose::siteIcon, operation(big));
  ASSERT_TRUE(firstCaller);
  EXPECT_EQ(firstCaller->data.size(), 600000u);
  auto later = fetches->fetch("https://big.com/", EgressPurpose::siteIcon, operation("unused"));
  EXPECT_EQ(later->data.size(), SharedFetches::kKeptBodyBytes);

  for (int i = 0; i < 16; ++i) {
    continuousNow += std::chrono::seconds(1);
    fetches->fetch("https://site" + std::to_string(i) + ".com/", EgressPurpose::siteIcon, operation("x"));
  }
  EXPECT_FALSE(fetches->isKept("https://big.com/"));  // kept earliest, evicted by the 17th
  EXPECT_TRUE(fetches->isKept("https://site0.com/"));
  EXPECT_TRUE(fetches->isKept("https://site15.com/"));
}

}  // namespace
}  // namespace orlune
