#include "diagnostics/problem_report_sender.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/fake_http_transport.h"
#include "services/host_resolver.h"
#include "services/in_memory_egress_ledger.h"
#include "services/shared_fetches.h"

namespace orlune {
namespace {

constexpr const char* kReportEndpoint = "https://support.example.com/orlune/report";

ProblemReport senderTestReport() {
  ProblemReport report;
  report.whatHappened = "The week view froze.";
  report.contact = "me@example.org";
  report.diagnostics.appVersion = "1.4.2";
  report.diagnostics.rowCounts[ReportDiagnostics::CountedTable::blocks] = 5120;
  CrashSummary crash;
  crash.signal = 11;
  crash.frames = {{"orlune", 0x1234}};
  report.crash = crash;
  return report;
}

std::vector<std::string> jsonKeys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(ProblemReportSenderTest, EndpointsOnlyUnderAnHttpsBaseUrl) {
  const struct {
    const char* base;
    std::optional<std::string> endpoint;
  } cases[] = {
      {"https://support.example.com", kReportEndpoint},
      {"https://support.example.com/", kReportEndpoint},
      {"https://example.com:8443/api", "https://example.com:8443/api/orlune/report"},
      {"http://support.example.com", std::nullopt},
      {"https://support.example.com/?x=1", std::nullopt},
      {"https://10.0.0.2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ProblemReportSender::endpointFor(c.base), c.endpoint) << c.base;
}

TEST(ProblemReportSenderTest, RequestIsACompactJsonPostWithEveryObjectsKeysSorted) {
  const GateRequest request = ProblemReportSender::makeRequest(senderTestReport(), kReportEndpoint);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, kReportEndpoint);
  EXPECT_EQ(request.headers, (HttpHeaders{{"Content-Type", "application/json"}}));
  EXPECT_EQ(request.timeout, std::chrono::seconds(15));
  const auto body = nlohmann::ordered_json::parse(request.body);
  EXPECT_EQ(request.body, body.dump()) << "compact";
  EXPECT_EQ(jsonKeys(body), (std::vector<std::string>{"contact", "crash", "diagnostics", "expected", "schema",
                                                      "whatHappened"}));
  EXPECT_EQ(body.at("schema"), 3);
  for (const char* nested : {"crash", "diagnostics"}) {
    const auto keys = jsonKeys(body.at(nested));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << nested;
    EXPECT_GT(keys.size(), 10u) << nested;
  }
  EXPECT_EQ(jsonKeys(body.at("crash").at("frames").at(0)), (std::vector<std::string>{"image", "offset"}));
  // Sorting changes the order only: the value is the report's own JSON.
  EXPECT_EQ(nlohmann::json::parse(request.body),
            nlohmann::json::parse(encodeProblemReport(senderTestReport()).dump()));

  ProblemReport withoutCrash = senderTestReport();
  withoutCrash.crash.reset();
  EXPECT_TRUE(nlohmann::json::parse(ProblemReportSender::makeRequest(withoutCrash, kReportEndpoint).body)
                  .at("crash")
                  .is_null());
}

class ProblemReportSendingTest : public ::testing::Test {
 protected:
  ProblemReportSendingTest() {
    resolver->set("support.example.com", {*parseIpAddress("93.184.216.34")});
    resolver->set("intranet.example.com", {*parseIpAddress("10.1.2.3")});
  }

  ProblemReportSender sender(const std::string& endpoint = kReportEndpoint) {
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = transport;
    deps.sharedFetches = std::make_shared<SharedFetches>(
        ledger, [] { return std::chrono::nanoseconds(0); }, [] { return std::chrono::system_clock::now(); });
    deps.registrableDomain = [](std::string_view host) -> std::optional<std::string> {
      return std::string(host);
    };
    deps.resolver = resolver;
    deps.now = [] { return std::chrono::system_clock::now(); };
    return ProblemReportSender(NetworkGate(std::move(deps)), endpoint);
  }

  std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::shared_ptr<InMemoryEgressLedger> ledger = std::make_shared<InMemoryEgressLedger>(50);
};

TEST_F(ProblemReportSendingTest, OnlyA202IsAcceptedEveryOtherAnswerIsRefusedWithItsStatus) {
  const struct {
    FakeHttpTransport::Reply reply;
    std::optional<ProblemReportFailure> outcome;
  } cases[] = {
      {{202, {}, "thanks"}, std::nullopt},
      {{202, {}, std::string(100 * 1024, 'x')}, std::nullopt},
      {{200}, ProblemReportFailure::refused(200)},
      {{201}, ProblemReportFailure::refused(201)},
      {{204}, ProblemReportFailure::refused(204)},
      {{400}, ProblemReportFailure::refused(400)},
      {{429}, ProblemReportFailure::refused(429)},
      {{500}, ProblemReportFailure::refused(500)},
      {{503}, ProblemReportFailure::refused(503)},
      {FakeHttpTransport::failure(TransportErrorCode::timedOut), ProblemReportFailure::unreachable()},
      {FakeHttpTransport::failure(TransportErrorCode::cannotConnect, false),
       ProblemReportFailure::unreachable()},
      {FakeHttpTransport::failure(TransportErrorCode::badServerResponse),
       ProblemReportFailure::unreachable()},
  };
  const ProblemReportSender reportSender = sender();
  int index = 0;
  for (const auto& c : cases) {
    transport->on(kReportEndpoint, c.reply);
    EXPECT_EQ(reportSender.send(senderTestReport()), c.outcome) << "case " << index;
    ++index;
  }
  ASSERT_EQ(transport->requestCount(kReportEndpoint), index);
  const HttpRequest last = transport->requests().back();
  EXPECT_EQ(last.method, "POST");
  EXPECT_EQ(nlohmann::json::parse(last.body).at("whatHappened"), "The week view froze.");
  // Every request that left is in the ledger as support.
  const auto entries = ledger->entries();
  ASSERT_GE(entries.size(), 9u);
  for (const EgressRecord& entry : entries) {
    EXPECT_EQ(entry.purposes, std::vector<EgressPurpose>{EgressPurpose::support});
    EXPECT_EQ(entry.host, "support.example.com");
  }
}

TEST_F(ProblemReportSendingTest, APrivateHostIsRefusedByTheGateAndNothingLeaves) {
  for (const char* endpoint :
       {"https://intranet.example.com/orlune/report", "https://127.0.0.1/orlune/report",
        "ftp://support.example.com/orlune/report"}) {
    EXPECT_EQ(sender(endpoint).send(senderTestReport()), ProblemReportFailure::unreachable()) << endpoint;
  }
  EXPECT_EQ(transport->requestCount(), 0);
  EXPECT_TRUE(ledger->entries().empty());
}

}  // namespace
}  // namespace orlune
