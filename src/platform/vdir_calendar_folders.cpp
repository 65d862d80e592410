#include "platform/vdir_calendar_folders.h"

#include <algorithm>
#include <system_error>

namespace orlune {

namespace fs = std::filesystem;

namespace {

// The real place of a path: links resolved, or nothing when it cannot be
// resolved (missing, a loop, no permission).
std::optional<fs::path> realVdirPath(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) return std::nullopt;
  return real;
}

// Whether `inner` lies strictly below `outer`; both real paths.
bool liesBelow(const fs::path& inner, const fs::path& outer) {
  const auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return outerEnd == outer.end() && innerAt != inner.end();
}

}  // namespace

std::vector<VdirCalendarFolder> vdirCalendarFolders(const fs::path& root, std::size_t limit) {
  std::vector<VdirCalendarFolder> out;
  const auto realRoot = realVdirPath(root);
  if (!realRoot) return out;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(*realRoot, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  for (auto& name : names) {
    if (out.size() >= limit) break;
    const auto real = realVdirPath(*realRoot / name);
    std::error_code typeError;
    if (!real || !liesBelow(*real, *realRoot) || !fs::is_directory(*real, typeError)) continue;
    out.push_back({std::move(name), *real});
  }
  return out;
}

bool isVdirCalendarEntryName(std::string_view name) {
  if (name.empty() || name[0] == '.') return false;
  if (name == "displayname" || name == "color") return true;
  if (name.size() <= 4) return false;
  const std::string_view suffix = name.substr(name.size() - 4);
  constexpr std::string_view kIcs = ".ics";
  return std::equal(suffix.begin(), suffix.end(), kIcs.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

std::optional<VdirRootRefusal> vdirRootRefusal(const fs::path& root, const fs::path& ownDataFolder) {
  const auto realRoot = realVdirPath(root);
  if (!realRoot || ownDataFolder.empty()) return std::nullopt;
  // The data folder may not exist yet: its nearest existing parent decides.
  std::error_code ec;
  fs::path data = fs::weakly_canonical(ownDataFolder, ec);
  if (ec) return std::nullopt;
  if (data == *realRoot || liesBelow(data, *realRoot)) return VdirRootRefusal::holdsOwnData;
  return std::nullopt;
}

std::string_view vdirRootRefusalMessage(VdirRootRefusal refusal) {
  switch (refusal) {
    case VdirRootRefusal::holdsOwnData:
      break;
  }
  return "The calendar folder contains Orlune's own data folder, so no calendars are read from it. "
         "Choose a folder that holds only calendars.";
}

}  // namespace orlune
