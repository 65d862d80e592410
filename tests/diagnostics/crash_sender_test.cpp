#include "diagnostics/crash_sender.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "diagnostics/crash_summary_json.h"

namespace orlune {
namespace {

TEST(CrashSenderTest, EndpointsOnlyUnderAnHttpsBaseUrl) {
  const struct {
    const char* base;
    std::optional<std::string> endpoint;
  } cases[] = {
      {"https://support.example.com", "https://support.example.com/orlune/crash"},
      {"https://support.example.com/", "https://support.example.com/orlune/crash"},
      {"https://example.com:8443/api/", "https://example.com:8443/api/orlune/crash"},
      {"HTTPS://Example.com", "https://Example.com/orlune/crash"},
      {"http://support.example.com", std::nullopt},
      {"https://support.example.com/?x=1", std::nullopt},
      {"https://support.example.com/#top", std::nullopt},
      {"https://localhost", std::nullopt},
      {"https://192.168.1.1", std::nullopt},
      {"support.example.com", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CrashSender::endpointFor(c.base), c.endpoint) << c.base;
}

TEST(CrashSenderTest, RequestIsACompactSortedJsonPost) {
  CrashSummary summary;
  summary.signal = 11;
  summary.threadName = "a/b";
  const GateRequest request = CrashSender::makeRequest(summary, "https://s.example.com/orlune/crash");
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "https://s.example.com/orlune/crash");
  EXPECT_EQ(request.headers, (HttpHeaders{{"Content-Type", "application/json"}}));
  EXPECT_EQ(request.timeout, std::chrono::seconds(15));
  EXPECT_EQ(request.body, R"({"crash":)" + crashSummaryJsonText(summary) + R"(,"schema":2})");
  EXPECT_EQ(nlohmann::json::parse(request.body).at("crash").at("threadName"), "a/b");
}

}  // namespace
}  // namespace orlune
