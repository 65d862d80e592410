#include "services/egress_record.h"

#include "services/gate_url.h"

namespace orlune {

EgressRecord EgressRecord::make(std::chrono::system_clock::time_point timestamp,
                                const std::vector<EgressPurpose>& purposes, std::string host,
                                std::int64_t bytesReceived) {
  return EgressRecord{timestamp, normalizedPurposes(purposes), std::move(host), bytesReceived};
}

std::string EgressRecord::purposeText() const {
  std::string out;
  for (std::size_t i = 0; i < purposes.size(); ++i) {
    if (i > 0) out += ", ";
    out += rawText(purposes[i]);
  }
  return out;
}

namespace {

std::optional<std::string> hostOf(std::optional<std::string_view> url) {
  if (!url) return std::nullopt;
  auto parsed = parseGateUrl(*url);
  if (!parsed || parsed->host.empty()) return std::nullopt;
  return parsed->host;
}

}  // namespace

std::optional<EgressRecord> EgressRecord::forUpdateFeed(std::optional<std::string_view> feedUrl,
                                                        bool sendsSystemProfile,
                                                        std::chrono::system_clock::time_point now) {
  auto host = hostOf(feedUrl);
  if (!host) return std::nullopt;
  std::vector<EgressPurpose> purposes{EgressPurpose::update};
  if (sendsSystemProfile) purposes.push_back(EgressPurpose::systemProfile);
  return make(now, purposes, *host, 0);
}

std::optional<EgressRecord> EgressRecord::forUpdateDownload(std::optional<std::string_view> downloadUrl,
                                                            std::int64_t byteCount,
                                                            std::chrono::system_clock::time_point now) {
  auto host = hostOf(downloadUrl);
  if (!host) return std::nullopt;
  return make(now, {EgressPurpose::update}, *host, byteCount < 0 ? 0 : byteCount);
}

}  // namespace orlune
