#include "platform/vdir_source_signals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "base/bounded_file.h"
#include "base/unicode_text.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSyncToolConfigBytes = 256 * 1024;

// A path as written in a configuration: normalised, symbolic links resolved
// where they exist, no trailing separator.
fs::path normalisedVdirPath(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(path, ec);
  if (ec) out = path.lexically_normal();
  if (!out.has_filename() && out.has_parent_path() && out != out.root_path()) out = out.parent_path();
  return out;
}

std::optional<std::string> vdirsyncerStringValue(const std::string& text) {
  const auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

struct VdirsyncerStorage {
  std::string type;
  std::optional<std::string> path;
};

struct VdirsyncerPair {
  std::string a;
  std::string b;
};

StoreSourceType vdirsyncerRemoteType(const std::string& storageType) {
  if (storageType == "caldav" || storageType == "google_calendar") return StoreSourceType::calDAV;
  if (storageType == "http") return StoreSourceType::subscribed;
  return StoreSourceType::other;
}

}  // namespace

std::vector<VdirSyncedFolder> vdirsyncerSyncedFolders(std::string_view configText, const fs::path& home) {
  std::map<std::string, VdirsyncerStorage> storages;
  std::vector<VdirsyncerPair> pairs;

  // The section being read and the key whose value may go on over indented
  // lines.
  std::string sectionKind;
  std::string sectionName;
  std::map<std::string, std::string> values;
  auto finishSection = [&] {
    auto text = [&](const char* key) -> std::optional<std::string> {
      const auto it = values.find(key);
      return it == values.end() ? std::nullopt : vdirsyncerStringValue(it->second);
    };
    if (sectionKind == "storage") {
      storages[sectionName] = {text("type").value_or(std::string()), text("path")};
    } else if (sectionKind == "pair") {
      if (auto a = text("a"), b = text("b"); a && b) pairs.push_back({*a, *b});
    }
    values.clear();
    sectionKind.clear();
    sectionName.clear();
  };

  std::string lastKey;
  std::size_t at = 0;
  while (at <= configText.size()) {
    const auto end = configText.find('\n', at);
    std::string_view line =
        configText.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? configText.size() + 1 : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool continues = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    const std::string trimmed = trimWhitespaceAndNewlines(line);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
    if (continues && !lastKey.empty()) {
      values[lastKey] += "\n" + trimmed;
      continue;
    }
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      finishSection();
      const std::string header =
          trimWhitespaceAndNewlines(std::string_view(trimmed).substr(1, trimmed.size() - 2));
      const auto space = header.find(' ');
      if (space != std::string::npos) {
        sectionKind = header.substr(0, space);
        sectionName = trimWhitespaceAndNewlines(std::string_view(header).substr(space + 1));
      }
      lastKey.clear();
      continue;
    }
    const auto separator = trimmed.find_first_of("=:");
    if (separator == std::string::npos) {
      lastKey.clear();
      continue;
    }
    lastKey = trimWhitespaceAndNewlines(std::string_view(trimmed).substr(0, separator));
    values[lastKey] = trimWhitespaceAndNewlines(std::string_view(trimmed).substr(separator + 1));
  }
  finishSection();

  auto folderOf = [&](const VdirsyncerStorage& storage) -> std::optional<fs::path> {
    if (storage.type != "filesystem" || !storage.path || storage.path->empty()) return std::nullopt;
    const std::string& written = *storage.path;
    if (written == "~") return normalisedVdirPath(home);
    if (written.rfind("~/", 0) == 0) return normalisedVdirPath(home / written.substr(2));
    return normalisedVdirPath(written);
  };

  std::vector<VdirSyncedFolder> out;
  for (const auto& pair : pairs) {
    const auto a = storages.find(pair.a);
    const auto b = storages.find(pair.b);
    if (a == storages.end() || b == storages.end()) continue;
    for (const auto& [local, remote] : {std::pair{a, b}, std::pair{b, a}}) {
      const auto folder = folderOf(local->second);
      const auto remoteType = vdirsyncerRemoteType(remote->second.type);
      if (folder && remoteType != StoreSourceType::other) out.push_back({*folder, remoteType});
    }
  }
  return out;
}

std::vector<fs::path> vdirSyncToolConfigFiles() {
  std::vector<fs::path> files;
  if (const char* named = std::getenv("VDIRSYNCER_CONFIG"); named && *named) files.emplace_back(named);
  const char* home = std::getenv("HOME");
  if (home && *home) files.push_back(fs::path(home) / ".vdirsyncer" / "config");
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    files.push_back(fs::path(config) / "vdirsyncer" / "config");
  } else if (home && *home) {
    files.push_back(fs::path(home) / ".config" / "vdirsyncer" / "config");
  }
  return files;
}

std::vector<VdirSyncedFolder> readVdirSyncedFolders(const std::vector<fs::path>& configFiles) {
  std::vector<VdirSyncedFolder> out;
  const char* home = std::getenv("HOME");
  for (const auto& file : configFiles) {
    const auto text = readFileAtMost(file, kMaxSyncToolConfigBytes);
    if (!text) continue;
    for (auto& folder : vdirsyncerSyncedFolders(sanitizeUtf8(*text), home ? fs::path(home) : fs::path()))
      out.push_back(std::move(folder));
  }
  return out;
}

bool isWritableVdirFolder(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

StoreSourceType vdirSourceType(const fs::path& folder, const std::vector<VdirSyncedFolder>& synced) {
  if (!synced.empty()) {
    const fs::path normalised = normalisedVdirPath(folder);
    for (const auto& entry : synced) {
      if (normalised == entry.path || normalised.parent_path() == entry.path) return entry.remote;
    }
  }
  return isWritableVdirFolder(folder) ? StoreSourceType::local : StoreSourceType::subscribed;
}

}  // namespace orlune
