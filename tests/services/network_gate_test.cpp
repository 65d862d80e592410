#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "gate_fixture.h"

namespace orlune {
namespace {

using testing::GateFixture;
using Reply = FakeHttpTransport::Reply;

GateRequest get(std::string url) {
  GateRequest request;
  request.url = std::move(url);
  return request;
}

GateRequest post(std::string url, std::string body) {
  GateRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers = {{"Content-Type", "application/json"}};
  return request;
}

class NetworkGateTest : public GateFixture {};

TEST_F(NetworkGateTest, RefusesBeforeAnyTraffic) {
  struct Case {
    const char* url;
    std::optional<GateError> expected;  // nullopt: a transport error (no such name)
  };
  const Case cases[] = {
      {"ftp://example.com/", GateError::unsupportedURL()},
      {"https:///nohost", GateError::unsupportedURL()},
      {"not a url", GateError::unsupportedURL()},
      {"https://exa mple.com/", GateError::unsupportedURL()},
      {"http://localhost:8080/", GateError::privateHostRefused("localhost")},
      {"http://127.1/", GateError::privateHostRefused("127.1")},
      {"http://2130706433/", GateError::privateHostRefused("2130706433")},
      {"http://[::ffff:127.0.0.1]/", GateError::privateHostRefused("::ffff:127.0.0.1")},
      {"https://intranet.corp/", GateError::privateHostRefused("intranet.corp")},
      // Names whose addresses are private.
      {"https://rebound.com/", GateError::privateHostRefused("rebound.com")},
      {"https://mixed.com/", GateError::privateHostRefused("mixed.com")},
      {"https://tailnet.com/", GateError::privateHostRefused("tailnet.com")},
      {"https://v6private.com/", GateError::privateHostRefused("v6private.com")},
      {"https://unknown-name.com/", std::nullopt},
  };
  for (const auto& c : cases) {
    try {
      gate.send(get(c.url), EgressPurpose::pageMetadata);
      ADD_FAILURE() << "sent " << c.url;
    } catch (const GateError& error) {
      ASSERT_TRUE(c.expected) << c.url;
      EXPECT_EQ(error, *c.expected) << c.url;
    } catch (const TransportError& error) {
      EXPECT_FALSE(c.expected) << c.url;
      EXPECT_EQ(error.code(), TransportErrorCode::cannotResolveHost);
    }
  }
  EXPECT_EQ(transport->requestCount(), 0);
  EXPECT_TRUE(ledger->entries().empty());
}

TEST_F(NetworkGateTest, PinsTheConnectionToTheCheckedAddress) {
  transport->on("https://example.com/a", FakeHttpTransport::ok("hi"));
  transport->on("http://8.8.8.8/", FakeHttpTransport::ok("dns"));
  transport->on("https://cdn.example.net/", FakeHttpTransport::ok("cdn"));

  EXPECT_EQ(gate.send(get("HTTPS://example.com/a"), EgressPurpose::pageMetadata).data, "hi");
  EXPECT_EQ(gate.send(get("http://0x8.0x8.0x8.0x8/"), EgressPurpose::pageMetadata).data, "dns");
  EXPECT_EQ(gate.send(get("https://cdn.example.net/"), EgressPurpose::pageMetadata).data, "cdn");
  EXPECT_EQ(gate.send(get("https://Example.COM./a"), EgressPurpose::pageMetadata).data, "hi");

  auto requests = transport->requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].connectTo, address("93.184.216.34"));
  EXPECT_EQ(requests[3].url, "https://example.com/a");   // the name as resolved
  EXPECT_EQ(ledger->entries()[3].host, "Example.COM.");  // the host as the URL gave it
  EXPECT_EQ(requests[1].url, "http://8.8.8.8/");
  EXPECT_EQ(requests[1].connectTo, address("8.8.8.8"));
  EXPECT_EQ(requests[2].connectTo, address("151.101.1.1"));
}

TEST_F(NetworkGateTest, SendRecordsEveryResponseWithItsPurpose) {
  Reply notFound = FakeHttpTransport::ok("missing!");
  notFound.status = 404;
  transport->on("https://example.com/report", notFound);
  auto result = gate.send(post("https://example.com/report", "{}"), EgressPurpose::support);
  EXPECT_EQ(result.response.status, 404);

  auto entries = ledger->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], EgressRecord::make(wallNow, {EgressPurpose::support}, "example.com", 8));
  EXPECT_EQ(transport->requests()[0].method, "POST");
  EXPECT_EQ(transport->requests()[0].body, "{}");
}

TEST_F(NetworkGateTest, FollowsRedirectsOnlyToPublicHostsAndRecordsEachHop) {
  struct Case {
    const char* location;
    int expectedStatus;
    std::vector<std::pair<std::string, std::int64_t>> hosts;
  };
  const Case cases[] = {
      {"https://other.org/final", 200, {{"example.com", 0}, {"other.org", 5}}},
      {"/final-here", 200, {{"example.com", 0}, {"example.com", 4}}},
      {"http://127.0.0.1/admin", 302, {{"example.com", 0}}},
      {"http://[::1]/", 302, {{"example.com", 0}}},
      {"https://rebound.com/", 302, {{"example.com", 0}}},
      {"https://mixed.com/", 302, {{"example.com", 0}}},
      {"ftp://other.org/file", 302, {{"example.com", 0}}},
      {"http://printer/", 302, {{"example.com", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    transport = std::make_shared<FakeHttpTransport>();
    ledger = std::make_shared<InMemoryEgressLedger>(100);
    gate = makeGate({});
    transport->on("https://example.com/start", FakeHttpTransport::redirect(302, c.location));
    transport->on("https://other.org/final", FakeHttpTransport::ok("there"));
    transport->on("https://example.com/final-here", FakeHttpTransport::ok("here"));

    CheckedResponse result = gate.perform(get("https://example.com/start"), nullptr);
    EXPECT_EQ(result.response.status, c.expectedStatus);
    gate.send(get("https://example.com/start"), EgressPurpose::pageMetadata);
    EXPECT_EQ(recordedHosts(), c.hosts);
    if (c.expectedStatus == 302) {
      EXPECT_EQ(gate.fetchPage("https://example.com/start", EgressPurpose::pageMetadata), std::nullopt);
      EXPECT_EQ(result.host, "example.com");
    }
  }
}

TEST_F(NetworkGateTest, RedirectLoopStopsAtTheHopLimit) {
  transport->on("https://example.com/loop", FakeHttpTransport::redirect(301, "/loop"));
  auto result = gate.send(get("https://example.com/loop"), EgressPurpose::pageMetadata);
  EXPECT_EQ(result.response.status, 301);
  EXPECT_EQ(transport->requestCount(), NetworkGate::kMaxRedirects + 1);
  EXPECT_EQ(ledger->entries().size(), static_cast<std::size_t>(NetworkGate::kMaxRedirects + 1));
}

TEST_F(NetworkGateTest, PostsNeverFollowRedirectsToAnotherOrigin) {
  transport->on("https://example.com/crash", FakeHttpTransport::redirect(307, "https://other.org/collect"));
  transport->on("https://example.com/report", FakeHttpTransport::redirect(308, "http://example.com/report"));
  transport->on("https://example.com/moved", FakeHttpTransport::redirect(307, "/moved-here"));
  transport->on("https://example.com/seeother", FakeHttpTransport::redirect(303, "/thanks"));
  transport->on("https://example.com/moved-here", FakeHttpTransport::ok("accepted"));
  transport->on("https://example.com/thanks", FakeHttpTransport::ok("thanks"));

  EXPECT_EQ(
      gate.send(post("https://example.com/crash", "summary"), EgressPurpose::crashReport).response.status,
      307);
  EXPECT_EQ(gate.send(post("https://example.com/report", "report"), EgressPurpose::support).response.status,
            308);
  EXPECT_EQ(transport->requestCount("https://other.org/collect"), 0);
  EXPECT_EQ(transport->requestCount("http://example.com/report"), 0);

  EXPECT_EQ(gate.send(post("https://example.com/moved", "again"), EgressPurpose::support).data, "accepted");
  EXPECT_EQ(gate.send(post("https://example.com/seeother", "form"), EgressPurpose::support).data, "thanks");
  auto requests = transport->requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[3].method, "POST");  // 307 keeps the method and body
  EXPECT_EQ(requests[3].body, "again");
  EXPECT_EQ(requests[5].method, "GET");  // 303 turns into a GET without body
  EXPECT_EQ(requests[5].body, "");
}

TEST_F(NetworkGateTest, TransportErrorsAreRecordedOnlyWhenTheRequestLeft) {
  transport->on("https://example.com/timeout",
                FakeHttpTransport::failure(TransportErrorCode::timedOut, true));
  transport->on("https://other.org/refused",
                FakeHttpTransport::failure(TransportErrorCode::cannotConnect, false));
  EXPECT_THROW(gate.send(get("https://example.com/timeout"), EgressPurpose::crashReport), TransportError);
  EXPECT_THROW(gate.send(get("https://other.org/refused"), EgressPurpose::crashReport), TransportError);
  EXPECT_EQ(recordedHosts(), (std::vector<std::pair<std::string, std::int64_t>>{{"example.com", 0}}));
}

// A name server that does not answer until the test lets it.
class HangingHostResolver final : public HostResolver {
 public:
  std::vector<IpAddress> resolve(const std::string&) override {
    std::unique_lock lock(mutex_);
    ++started_;
    answered_.wait(lock, [&] { return released_; });
    return {*parseIpAddress("93.184.216.34")};
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    answered_.notify_all();
  }
  int started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool released_ = false;
  int started_ = 0;
};

TEST_F(NetworkGateTest, TheDeadlineCoversANameLookupThatNeverAnswers) {
  auto hanging = std::make_shared<HangingHostResolver>();
  NetworkGate::Dependencies deps;
  deps.ledger = ledger;
  deps.transport = transport;
  deps.resolver = hanging;
  NetworkGate slowNames(std::move(deps));
  transport->on("https://example.com/", FakeHttpTransport::ok("late"));

  GateRequest request = get("https://example.com/");
  request.timeout = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  try {
    slowNames.send(request, EgressPurpose::pageMetadata);
    ADD_FAILURE() << "a lookup that never answered was waited for";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::timedOut);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));  // not the resolver's time

  // A stop request ends the wait as well.
  std::stop_source stop;
  request.timeout = std::chrono::seconds(60);
  request.stop = stop.get_token();
  std::thread stopper([&] {
    while (hanging->started() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.request_stop();
  });
  try {
    slowNames.send(request, EgressPurpose::pageMetadata);
    ADD_FAILURE() << "a stopped lookup was waited for";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::cancelled);
  }
  stopper.join();

  // The abandoned lookups finish later and their answers go nowhere.
  hanging->release();
  EXPECT_EQ(transport->requestCount(), 0);
  EXPECT_TRUE(ledger->entries().empty());
}

TEST_F(NetworkGateTest, TriesTheOtherCheckedAddressesWhenOneCannotBeReached) {
  resolver->set("two.com", {address("1.1.1.1"), address("8.8.4.4"), address("9.9.9.9")});
  transport->unreachable(address("1.1.1.1"));
  transport->on("https://two.com/", FakeHttpTransport::ok("second"));
  EXPECT_EQ(gate.send(get("https://two.com/"), EgressPurpose::pageMetadata).data, "second");
  auto requests = transport->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].connectTo, address("1.1.1.1"));
  EXPECT_EQ(requests[1].connectTo, address("8.8.4.4"));
  // While other addresses remain, one that never answers gets only its share
  // of the time to connect.
  ASSERT_TRUE(requests[0].connectTimeout.has_value());
  EXPECT_LE(*requests[0].connectTimeout, std::chrono::milliseconds(30000 / 3));
  EXPECT_EQ(recordedHosts(), (std::vector<std::pair<std::string, std::int64_t>>{{"two.com", 6}}));

  // Every address unreachable: the last error, nothing recorded.
  transport->unreachable(address("8.8.4.4"));
  transport->unreachable(address("9.9.9.9"));
  try {
    gate.send(get("https://two.com/"), EgressPurpose::pageMetadata);
    ADD_FAILURE() << "no address could be reached";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::cannotConnect);
  }
  EXPECT_EQ(transport->requestCount(), 5);
  EXPECT_EQ(ledger->entries().size(), 1u);

  // A request that left is never sent again to another address.
  transport->on("https://cdn.example.net/slow",
                FakeHttpTransport::failure(TransportErrorCode::timedOut, true));
  EXPECT_THROW(gate.send(get("https://cdn.example.net/slow"), EgressPurpose::pageMetadata), TransportError);
  EXPECT_EQ(transport->requestCount("https://cdn.example.net/slow"), 1);
}

TEST_F(NetworkGateTest, TypedOperationsUseTheirTimeoutsHeadersAndLimits) {
  transport->on("https://example.com/page", FakeHttpTransport::ok("<html>"));
  transport->on("https://example.com/manifest.json", FakeHttpTransport::ok("{}"));
  transport->on("https://example.com/icon.png",
                FakeHttpTransport::ok("png", {{"Content-Type", "image/png"}}));
  gate.fetchPage("https://example.com/page", EgressPurpose::pageMetadata);
  gate.fetchText("https://example.com/manifest.json");
  gate.downloadBytes("https://example.com/icon.png");
  auto requests = transport->requests();
  ASSERT_EQ(requests.size(), 3u);
  // The deadline covers the whole exchange: each request gets what is left.
  EXPECT_GT(requests[0].timeout, std::chrono::milliseconds(5000));
  EXPECT_LE(requests[0].timeout, std::chrono::milliseconds(6000));
  EXPECT_EQ(requests[0].maxBodyBytes, 524288u);
  EXPECT_EQ(requests[0].overflow, BodyOverflow::truncate);
  EXPECT_EQ(headerValue(requests[0].headers, "user-agent"), std::string(NetworkGate::kUserAgent));
  EXPECT_EQ(headerValue(requests[0].headers, "Accept"), std::string(NetworkGate::kAccept));
  EXPECT_GT(requests[1].timeout, std::chrono::milliseconds(4000));
  EXPECT_LE(requests[1].timeout, std::chrono::milliseconds(5000));
  EXPECT_TRUE(requests[1].headers.empty());
  EXPECT_EQ(requests[1].overflow, BodyOverflow::fail);
  EXPECT_EQ(requests[2].maxBodyBytes, 2097152u);
  EXPECT_EQ(requests[2].overflow, BodyOverflow::fail);

  std::vector<EgressPurpose> purposes;
  for (const auto& record : ledger->entries()) purposes.push_back(record.purposes.at(0));
  EXPECT_EQ(purposes, (std::vector<EgressPurpose>{EgressPurpose::pageMetadata, EgressPurpose::siteIcon,
                                                  EgressPurpose::siteIcon}));
}

TEST_F(NetworkGateTest, DownloadLimits) {
  const std::string big(2097153, 'b');
  transport->on("https://example.com/big", FakeHttpTransport::ok(big));
  transport->on("https://example.com/declared", FakeHttpTransport::ok("x", {{"Content-Length", "3000000"}}));
  transport->on("https://example.com/odd",
                FakeHttpTransport::ok(std::string(1000, 'o'), {{"Content-Length", "abc"}}));
  transport->on("https://example.com/empty", FakeHttpTransport::ok(""));

  EXPECT_EQ(gate.downloadBytes("https://example.com/big"), std::nullopt);
  EXPECT_EQ(gate.downloadBytes("https://example.com/declared"), std::nullopt);
  auto odd = gate.downloadBytes("https://example.com/odd");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->data.size(), 1000u);
  EXPECT_EQ(odd->contentType, std::nullopt);
  EXPECT_EQ(gate.downloadBytes("https://example.com/empty"), std::nullopt);
  // The refused download is recorded with what arrived before it was stopped.
  EXPECT_EQ(ledger->entries().front().bytesReceived, 2097152);
}

TEST_F(NetworkGateTest, TextAndPageLimits) {
  transport->on("https://example.com/huge.json", FakeHttpTransport::ok(std::string(524289, 'j')));
  EXPECT_EQ(gate.fetchText("https://example.com/huge.json"), std::nullopt);

  std::string page(524287, 'a');
  page += "\xC3\xA9";  // é split by the limit
  page += std::string(75711, 'z');
  transport->on("https://example.com/long.html",
                FakeHttpTransport::ok(page, {{"Content-Type", "text/html"}}));
  auto text = gate.fetchPage("https://example.com/long.html", EgressPurpose::pageMetadata);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->substr(0, 524287), std::string(524287, 'a'));
  EXPECT_EQ(text->substr(524287), "\xEF\xBF\xBD");
}

TEST(PageTextTest, StatusAndContentType) {
  auto response = [](int status, std::optional<std::string> type) {
    HttpResponse r;
    r.status = status;
    if (type) r.headers.emplace_back("content-type", *type);
    return r;
  };
  EXPECT_EQ(NetworkGate::pageText("<p>", response(200, "text/html; charset=utf-8")), "<p>");
  EXPECT_EQ(NetworkGate::pageText("<x/>", response(299, "application/xhtml+xml")), "<x/>");
  EXPECT_EQ(NetworkGate::pageText("plain", response(200, std::nullopt)), "plain");
  EXPECT_EQ(NetworkGate::pageText("plain", response(200, "")), "plain");
  EXPECT_EQ(NetworkGate::pageText("{}", response(200, "application/json")), std::nullopt);
  EXPECT_EQ(NetworkGate::pageText("<p>", response(404, "text/html")), std::nullopt);
  EXPECT_EQ(NetworkGate::pageText("<p>", response(300, "text/html")), std::nullopt);
  EXPECT_EQ(NetworkGate::pageText("a\xFF", response(200, "text/html")), "a\xEF\xBF\xBD");
}

TEST_F(NetworkGateTest, HomepageFallsBackToWwwOnlyForBareRegistrableDomains) {
  transport->on("https://example.com/",
                FakeHttpTransport::failure(TransportErrorCode::secureConnectionFailed, false));
  transport->on("https://www.example.com/", FakeHttpTransport::ok("<html>www</html>"));
  EXPECT_EQ(gate.fetchHomepage("example.com", EgressPurpose::siteMetadata), "<html>www</html>");
  EXPECT_EQ(recordedHosts(), (std::vector<std::pair<std::string, std::int64_t>>{{"www.example.com", 16}}));

  EXPECT_EQ(gate.wwwFallbackHost("Example.COM"), "www.example.com");
  EXPECT_EQ(gate.wwwFallbackHost("www.example.com"), std::nullopt);
  EXPECT_EQ(gate.wwwFallbackHost("blog.example.com"), std::nullopt);
  EXPECT_EQ(gate.wwwFallbackHost("co.uk"), std::nullopt);

  // A refusal is never retried at "www.".
  resolver->set("www.rebound.com", {address("93.184.216.40")});
  EXPECT_EQ(gate.fetchHomepage("rebound.com", EgressPurpose::siteMetadata), std::nullopt);
  EXPECT_EQ(transport->requestCount("https://www.rebound.com/"), 0);
}

}  // namespace
}  // namespace orlune
