#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

struct WebManifestIcon {
  std::string src;
  std::optional<std::string> sizes;
  std::optional<std::string> type;  // read, never used
  bool operator==(const WebManifestIcon&) const = default;
};

// The parts of a web-app manifest the favicon service reads. An icon
// without a text "src", or a member of the wrong type, makes the whole
// manifest undecodable.
struct WebManifest {
  std::optional<std::string> name;
  std::optional<std::string> shortName;
  std::optional<std::vector<WebManifestIcon>> icons;
  bool operator==(const WebManifest&) const = default;

  static std::optional<WebManifest> decode(std::string_view json);
};

// The icon whose declared width (first token of "sizes", "WxH") is nearest
// to 128; the earlier icon on a tie; the first icon with a source when no
// size can be read; nothing when no icon has a source.
std::optional<WebManifestIcon> bestManifestIcon(const std::vector<WebManifestIcon>& icons);

}  // namespace orlune
