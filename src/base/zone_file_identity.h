#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The zone a copied zone file describes. /etc/localtime is usually a link
// into the zone database, and the link names the zone; but distributions
// and tools also copy a zone's file there, or rewrite its content in place,
// and then only the content tells which zone it is (/etc/timezone, where it
// exists, may still name the zone from before).
//
// `file` (a TZif file of at most 1 MiB) is compared byte for byte with the
// files of the zone database under `zoneinfoRoot` ("posix" and "right"
// copies left out). Of the zones with the same content, `hint` wins when it
// is one of them; otherwise the first that `preferred` ranks best: a zone
// ICU lists under its own name first, then a name with a region ("Area/
// Place"), then the shorter, then the first in order. nullopt when the file
// cannot be read, is no zone file, or matches no zone whose name `known`
// accepts.
struct ZoneFileLookup {
  std::filesystem::path zoneinfoRoot = "/usr/share/zoneinfo";
  std::optional<std::string> hint;
  // Whether the time library knows a zone by this name, and whether that
  // name is its own canonical one.
  std::function<bool(std::string_view)> known;
  std::function<bool(std::string_view)> canonical;
};

std::optional<std::string> zoneIdentifierOfZoneFile(const std::filesystem::path& file,
                                                    const ZoneFileLookup& lookup);

}  // namespace orlune
