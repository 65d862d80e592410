#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

class NetworkGate;

// The newest release the update feed announces. The feed is a small JSON
// object: {"version": "1.4.0", "url": "https://…"} ("url", the release's
// page, is optional and kept only when it is an https URL to a public host).
struct UpdateFeedEntry {
  std::string version;
  std::optional<std::string> url;
  bool operator==(const UpdateFeedEntry&) const = default;
};

std::optional<UpdateFeedEntry> parseUpdateFeed(std::string_view json);

// Versions of one to four dot-separated pieces of one to six ASCII digits.
bool isValidVersion(std::string_view version);
// Negative, zero or positive; missing pieces count as 0 ("1.2" == "1.2.0").
// Only for valid versions.
int compareVersions(std::string_view a, std::string_view b);

struct UpdateCheckOutcome {
  enum class Kind { upToDate, updateAvailable, failed };
  Kind kind = Kind::failed;
  std::optional<UpdateFeedEntry> available;  // with updateAvailable
  bool operator==(const UpdateCheckOutcome&) const = default;
};

inline constexpr std::size_t kUpdateFeedLimit = 65536;

// One feed check through the gate (purpose "update"; recorded by the gate).
// Only an https feed is asked; any failure gives `failed`. Installing a newer
// version is the distribution's package manager's work, not ours.
UpdateCheckOutcome checkUpdateFeed(const NetworkGate& gate, std::string_view feedUrl,
                                   std::string_view currentVersion);

}  // namespace orlune
