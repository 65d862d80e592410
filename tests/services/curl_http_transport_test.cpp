#include "services/curl_http_transport.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "loopback_http_server.h"
#include "services/host_resolver.h"
#include "services/in_memory_egress_ledger.h"
#include "services/network_gate.h"
#include "services/shared_fetches.h"

namespace orlune {
namespace {

using testing::LoopbackHttpServer;
using LoopbackReply = LoopbackHttpServer::Reply;

LoopbackHttpServer::Handler routes() {
  return [](const LoopbackHttpServer::Request& request) {
    LoopbackReply reply;
    if (request.target == "/hello") {
      reply.headers = {{"Content-Type", "text/plain"}, {"X-Test", "1"}};
      reply.body = "hello " + request.method + " " + request.body;
    } else if (request.target == "/redirect") {
      reply.status = 302;
      reply.headers = {{"Location", "/hello"}};
    } else if (request.target == "/declared-big") {
      reply.body = std::string(300000, 'd');
    } else if (request.target == "/endless") {
      reply.extraBytes = 64u << 20;
    } else if (request.target == "/drip") {
      reply.body = std::string(200, 's');
      reply.dripBytes = 1;
      reply.dripDelay = std::chrono::milliseconds(50);
    } else {
      reply.status = 404;
    }
    return reply;
  };
}

HttpRequest requestFor(const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.timeout = std::chrono::milliseconds(5000);
  return request;
}

TEST(CurlHttpTransportTest, ExchangesWithoutFollowingRedirects) {
  LoopbackHttpServer server(routes());
  CurlHttpTransport transport;

  auto request = requestFor(server.url("/hello"));
  request.method = "POST";
  request.body = "payload";
  request.headers = {{"User-Agent", "orlune-test"}};
  auto exchange = transport.perform(request);
  EXPECT_EQ(exchange.response.status, 200);
  EXPECT_EQ(exchange.body, "hello POST payload");
  EXPECT_EQ(exchange.response.header("x-test"), "1");
  EXPECT_FALSE(exchange.bodyTruncated);

  auto smuggling = requestFor(server.url("/hello"));
  smuggling.headers = {{"X-A", "1\r\nX-B: 2"}};
  EXPECT_THROW(transport.perform(smuggling), TransportError);

  auto redirect = transport.perform(requestFor(server.url("/redirect")));
  EXPECT_EQ(redirect.response.status, 302);
  EXPECT_EQ(redirect.response.header("Location"), "/hello");

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("User-Agent"), "orlune-test");
  EXPECT_EQ(requests[0].header("Accept-Encoding"), "");  // no compressed bodies asked for
}

TEST(CurlHttpTransportTest, BodyLimitHoldsWhileTheBodyArrives) {
  LoopbackHttpServer server(routes());
  CurlHttpTransport transport;

  auto declared = requestFor(server.url("/declared-big"));
  declared.maxBodyBytes = 100000;
  try {
    transport.perform(declared);
    ADD_FAILURE() << "a declared body over the limit was accepted";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::bodyTooLarge);
    EXPECT_TRUE(error.requestSent());
  }

  auto endless = requestFor(server.url("/endless"));
  endless.maxBodyBytes = 100000;
  const auto started = std::chrono::steady_clock::now();
  try {
    transport.perform(endless);
    ADD_FAILURE() << "an endless body was accepted";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::bodyTooLarge);
    EXPECT_LE(error.bytesReceived(), 100000u);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));

  auto truncated = requestFor(server.url("/endless"));
  truncated.maxBodyBytes = 70000;
  truncated.overflow = BodyOverflow::truncate;
  auto exchange = transport.perform(truncated);
  EXPECT_EQ(exchange.response.status, 200);
  EXPECT_EQ(exchange.body.size(), 70000u);
  EXPECT_TRUE(exchange.bodyTruncated);
}

TEST(CurlHttpTransportTest, DeadlineCoversASlowBody) {
  LoopbackHttpServer server(routes());
  CurlHttpTransport transport;
  auto request = requestFor(server.url("/drip"));
  request.timeout = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  try {
    transport.perform(request);
    ADD_FAILURE() << "a slow body outlived its deadline";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::timedOut);
    EXPECT_TRUE(error.requestSent());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST(CurlHttpTransportTest, ConnectsOnlyToThePinnedAddress) {
  LoopbackHttpServer server(routes());
  CurlHttpTransport transport;
  // The name is never looked up: the connection goes to the pinned address.
  auto request = requestFor("http://pinned.orlune-test.invalid:" + std::to_string(server.port()) + "/hello");
  request.connectTo = *parseIpAddress("127.0.0.1");
  EXPECT_EQ(transport.perform(request).body, "hello GET ");
  EXPECT_EQ(server.requests().at(0).header("Host"),
            "pinned.orlune-test.invalid:" + std::to_string(server.port()));

  // A request never reaches an address other than the pinned one.
  auto other = requestFor(server.url("/hello"));
  other.connectTo = *parseIpAddress("127.0.0.2");
  EXPECT_THROW(transport.perform(other), TransportError);
  EXPECT_EQ(server.requests().size(), 1u);
}

class GateOverCurlTest : public ::testing::Test {
 protected:
  NetworkGate makeGate(AddressPolicy policy) {
    resolver->set("site.orlune-test.com", {*parseIpAddress("127.0.0.1")});
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = std::make_shared<CurlHttpTransport>();
    deps.sharedFetches = std::make_shared<SharedFetches>(ledger, continuousClockNow,
                                                         [] { return std::chrono::system_clock::now(); });
    deps.resolver = resolver;
    deps.addressPolicy = std::move(policy);
    return NetworkGate(std::move(deps));
  }
  std::string url(const std::string& path) const {
    return "http://site.orlune-test.com:" + std::to_string(server.port()) + path;
  }

  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& request) {
    LoopbackReply reply;
    if (request.target == "/start") {
      reply.status = 302;
      reply.headers = {{"Location", "/page"}};
    } else if (request.target == "/to-literal") {
      reply.status = 307;
      reply.headers = {{"Location", server.url("/page")}};
    } else if (request.target == "/page") {
      reply.headers = {{"Content-Type", "text/html"}};
      reply.body = "<html>page</html>";
    } else {
      reply.status = 404;
    }
    return reply;
  }};
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::shared_ptr<InMemoryEgressLedger> ledger = std::make_shared<InMemoryEgressLedger>(100);
};

TEST_F(GateOverCurlTest, NameResolvingToLoopbackIsRefusedWithoutConnecting) {
  NetworkGate gate = makeGate({});
  EXPECT_THROW(gate.send(GateRequest{.url = url("/page")}, EgressPurpose::pageMetadata), GateError);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(ledger->entries().empty());
}

TEST_F(GateOverCurlTest, ReachesTheNextCheckedAddressWhenTheFirstRefuses) {
  // Nothing listens on 127.0.0.2: the connection there is refused.
  NetworkGate gate = makeGate(AddressPolicy{{*parseIpAddress("127.0.0.1"), *parseIpAddress("127.0.0.2")}});
  resolver->set("site.orlune-test.com", {*parseIpAddress("127.0.0.2"), *parseIpAddress("127.0.0.1")});
  EXPECT_EQ(gate.fetchPage(url("/page"), EgressPurpose::pageMetadata), "<html>page</html>");
  EXPECT_EQ(server.requests().size(), 1u);
  ASSERT_EQ(ledger->entries().size(), 1u);

  // Each address is still checked: one outside the policy refuses the name.
  resolver->set("site.orlune-test.com", {*parseIpAddress("127.0.0.2"), *parseIpAddress("127.0.0.3")});
  EXPECT_THROW(gate.send(GateRequest{.url = url("/page")}, EgressPurpose::pageMetadata), GateError);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(CurlHttpTransportStopTest, AStopRequestEndsAnExchangeInFlight) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    LoopbackReply reply;
    reply.body = std::string(400, 's');
    reply.dripBytes = 1;
    reply.dripDelay = std::chrono::milliseconds(20);
    return reply;
  });
  CurlHttpTransport transport;
  std::stop_source stop;
  auto request = requestFor(server.url("/slow"));
  request.timeout = std::chrono::seconds(30);
  request.stop = stop.get_token();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  try {
    transport.perform(request);
    ADD_FAILURE() << "a stopped exchange ran to its end";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.code(), TransportErrorCode::cancelled);
  }
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(GateOverCurlTest, FollowsCheckedRedirectsAndRecordsEachHop) {
  NetworkGate gate = makeGate(AddressPolicy{{*parseIpAddress("127.0.0.1")}});
  EXPECT_EQ(gate.fetchPage(url("/start"), EgressPurpose::pageMetadata), "<html>page</html>");
  // A redirect to the loopback address written out is refused by its text.
  auto refused = gate.send(GateRequest{.url = url("/to-literal")}, EgressPurpose::pageMetadata);
  EXPECT_EQ(refused.response.status, 307);

  ASSERT_EQ(server.requests().size(), 3u);
  std::vector<std::string> hosts;
  for (const auto& record : ledger->entries()) hosts.push_back(record.host);
  EXPECT_EQ(hosts, (std::vector<std::string>{"site.orlune-test.com", "site.orlune-test.com",
                                             "site.orlune-test.com"}));
  EXPECT_EQ(ledger->entries()[1].bytesReceived, 17);
}

}  // namespace
}  // namespace orlune
