#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/egress_purpose.h"

namespace orlune {

// One request as the ledger records it. `purposes` holds no repeats and is in
// case order; build records with make() to keep it so.
struct EgressRecord {
  std::chrono::system_clock::time_point timestamp;
  std::vector<EgressPurpose> purposes;
  std::string host;  // the host the request was sent to
  std::int64_t bytesReceived = 0;

  static EgressRecord make(std::chrono::system_clock::time_point timestamp,
                           const std::vector<EgressPurpose>& purposes, std::string host,
                           std::int64_t bytesReceived);

  // Raw texts of the purposes joined with ", ".
  std::string purposeText() const;

  // A feed check of the software-update host: purposes [update], plus
  // systemProfile when the system profile is sent; 0 bytes. nullopt when the
  // URL is absent or has no host.
  static std::optional<EgressRecord> forUpdateFeed(std::optional<std::string_view> feedUrl,
                                                   bool sendsSystemProfile,
                                                   std::chrono::system_clock::time_point now);
  // An update download: purposes [update], the byte count (0 when negative).
  static std::optional<EgressRecord> forUpdateDownload(std::optional<std::string_view> downloadUrl,
                                                       std::int64_t byteCount,
                                                       std::chrono::system_clock::time_point now);

  bool operator==(const EgressRecord&) const = default;
};

}  // namespace orlune
