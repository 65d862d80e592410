#include "base/zone_file_identity.h"

#include <algorithm>
#include <system_error>
#include <tuple>
#include <vector>

#include "base/bounded_file.h"

namespace orlune {

namespace {

constexpr std::uintmax_t kZoneFileLimit = 1024 * 1024;

bool looksLikeZoneFile(std::string_view bytes) { return bytes.size() >= 44 && bytes.substr(0, 4) == "TZif"; }

// Lower sorts first.
std::tuple<int, int, std::size_t, std::string> zoneRank(const std::string& id, const ZoneFileLookup& lookup) {
  const bool canonical = lookup.canonical && lookup.canonical(id);
  const bool regional = id.find('/') != std::string::npos && id.rfind("Etc/", 0) != 0;
  return {canonical ? 0 : 1, regional ? 0 : 1, id.size(), id};
}

}  // namespace

std::optional<std::string> zoneIdentifierOfZoneFile(const std::filesystem::path& file,
                                                    const ZoneFileLookup& lookup) {
  const auto content = readFileAtMost(file, kZoneFileLimit);
  if (!content || !looksLikeZoneFile(*content)) return std::nullopt;
  const auto known = [&](const std::string& id) { return !lookup.known || lookup.known(id); };
  const auto sameContent = [&](const std::filesystem::path& candidate) {
    std::error_code error;
    if (std::filesystem::file_size(candidate, error) != content->size() || error) return false;
    const auto bytes = readFileAtMost(candidate, kZoneFileLimit);
    return bytes && *bytes == *content;
  };
  if (lookup.hint && !lookup.hint->empty() && lookup.hint->find("..") == std::string::npos &&
      known(*lookup.hint) && sameContent(lookup.zoneinfoRoot / *lookup.hint)) {
    return lookup.hint;
  }
  std::vector<std::string> matches;
  std::error_code error;
  auto it = std::filesystem::recursive_directory_iterator(lookup.zoneinfoRoot, error);
  if (error) return std::nullopt;
  for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::filesystem::path relative = it->path().lexically_relative(lookup.zoneinfoRoot);
    const std::string id = relative.generic_string();
    if (it->is_directory(error)) {
      if (id == "posix" || id == "right") it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(error) || id == "posixrules" || id == "localtime" || id == "Factory") continue;
    if (relative.has_extension()) continue;  // zone.tab, tzdata.zi, leapseconds.list and the like
    if (sameContent(it->path()) && known(id)) matches.push_back(id);
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
    return zoneRank(a, lookup) < zoneRank(b, lookup);
  });
}

}  // namespace orlune
