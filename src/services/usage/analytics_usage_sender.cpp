#include "services/usage/analytics_usage_sender.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/serial_executor.h"
#include "services/egress_purpose.h"
#include "services/usage/usage_counts_report.h"
#include "services/usage/usage_event_filter.h"

namespace orlune {

namespace {

std::string isoUtcDate(std::int64_t epochMs) {
  const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

nlohmann::ordered_json propertiesJson(const UsageCountsReport::Properties& properties) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [name, value] : properties) {
    std::visit([&](const auto& v) { out[name] = v; }, value);
  }
  return out;
}

}  // namespace

std::optional<std::string> AnalyticsUsageSender::projectKey(const std::optional<std::string>& configured) {
  if (!configured || !configured->starts_with(kProjectKeyPrefix)) return std::nullopt;
  return configured;
}

std::unique_ptr<AnalyticsUsageSender> AnalyticsUsageSender::make(std::string projectKey, std::string host,
                                                                 NetworkGate gate) {
  if (projectKey.empty() || !host.starts_with("https://")) return nullptr;
  while (host.ends_with('/')) host.pop_back();
  return std::unique_ptr<AnalyticsUsageSender>(
      new AnalyticsUsageSender(std::move(projectKey), std::move(host), std::move(gate)));
}

AnalyticsUsageSender::AnalyticsUsageSender(std::string projectKey, std::string host, NetworkGate gate)
    : projectKey_(std::move(projectKey)), host_(std::move(host)), gate_(std::move(gate)) {}

AnalyticsUsageSender::~AnalyticsUsageSender() {
  ending_.request_stop();
  sending_.reset();  // joins the sending thread, which the stop request frees
}

std::string AnalyticsUsageSender::endpoint() const { return host_ + std::string(kCapturePath); }

void AnalyticsUsageSender::start() {
  if (!sending_) sending_ = std::make_unique<SerialExecutor>("usage-sender");
  started_ = true;
}

void AnalyticsUsageSender::stop() { started_ = false; }

std::optional<std::string> AnalyticsUsageSender::requestBody(const UsageCountsReport& report) const {
  const auto properties =
      filterUsageEventProperties(kUsageEventName, propertiesJson(UsageCountsReport::eventProperties(report)));
  if (!properties) return std::nullopt;
  nlohmann::ordered_json event = nlohmann::ordered_json::object();
  event["api_key"] = projectKey_;
  event["event"] = std::string(kUsageEventName);
  event["distinct_id"] = (*properties)["install_id"];
  event["properties"] = *properties;
  event["timestamp"] = isoUtcDate(report.day);
  return dumpCompact(event);
}

void AnalyticsUsageSender::send(const UsageCountsReport& report) {
  if (!started_ || !sending_) return;
  auto body = requestBody(report);
  if (!body) return;
  GateRequest request;
  request.method = "POST";
  request.url = endpoint();
  request.headers = {{"Content-Type", "application/json"}};
  request.body = std::move(*body);
  request.timeout = std::chrono::milliseconds(15000);
  request.maxBodyBytes = 64 * 1024;
  request.stop = ending_.get_token();
  sending_->post([gate = gate_, request = std::move(request)] {
    try {
      gate.send(request, EgressPurpose::usageCounts);
    } catch (const std::exception&) {
      // The sender reports no outcome; the day counts as reported.
    }
  });
}

}  // namespace orlune
