#include "services/update_feed.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "services/gate_url.h"
#include "services/network_gate.h"

namespace orlune {

namespace {

std::vector<long> versionPieces(std::string_view version) {
  std::vector<long> pieces;
  std::size_t start = 0;
  while (start <= version.size()) {
    auto dot = version.find('.', start);
    auto piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    long value = 0;
    for (char c : piece) value = value * 10 + (c - '0');
    pieces.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return pieces;
}

bool isHttpsPublicUrl(std::string_view url) {
  auto parsed = parseGateUrl(url);
  return parsed && parsed->scheme == "https" && NetworkGate::isAllowedURL(url);
}

}  // namespace

bool isValidVersion(std::string_view version) {
  int pieces = 0;
  std::size_t start = 0;
  while (true) {
    auto dot = version.find('.', start);
    auto piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (piece.empty() || piece.size() > 6) return false;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
    }
    if (++pieces > 4) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

int compareVersions(std::string_view a, std::string_view b) {
  auto pa = versionPieces(a);
  auto pb = versionPieces(b);
  const std::size_t n = std::max(pa.size(), pb.size());
  pa.resize(n, 0);
  pb.resize(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  }
  return 0;
}

std::optional<UpdateFeedEntry> parseUpdateFeed(std::string_view json) {
  auto document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  auto version = document.find("version");
  if (version == document.end() || !version->is_string()) return std::nullopt;
  UpdateFeedEntry entry;
  entry.version = version->get<std::string>();
  if (!isValidVersion(entry.version)) return std::nullopt;
  if (auto url = document.find("url"); url != document.end() && url->is_string()) {
    auto text = url->get<std::string>();
    if (isHttpsPublicUrl(text)) entry.url = std::move(text);
  }
  return entry;
}

UpdateCheckOutcome checkUpdateFeed(const NetworkGate& gate, std::string_view feedUrl,
                                   std::string_view currentVersion) {
  UpdateCheckOutcome failed;
  auto parsed = parseGateUrl(feedUrl);
  if (!parsed || parsed->scheme != "https" || !isValidVersion(currentVersion)) return failed;
  GateRequest request;
  request.url = std::string(feedUrl);
  request.headers = {{"Accept", "application/json"}};
  request.timeout = std::chrono::seconds(10);
  request.maxBodyBytes = kUpdateFeedLimit;
  request.overflow = BodyOverflow::fail;
  SentResponse response;
  try {
    response = gate.send(request, EgressPurpose::update);
  } catch (...) {
    return failed;
  }
  if (response.response.status < 200 || response.response.status > 299) return failed;
  auto entry = parseUpdateFeed(response.data);
  if (!entry) return failed;
  if (compareVersions(entry->version, currentVersion) > 0) {
    return UpdateCheckOutcome{UpdateCheckOutcome::Kind::updateAvailable, std::move(entry)};
  }
  return UpdateCheckOutcome{UpdateCheckOutcome::Kind::upToDate, std::nullopt};
}

}  // namespace orlune
