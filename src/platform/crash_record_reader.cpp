#include "platform/crash_record_reader.h"

#include <signal.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/unicode_text.h"
#include "diagnostics/crash_summary.h"
#include "platform/crash_record_layout.h"

namespace orlune {

namespace {

// One line of the saved maps that names a file (or a kernel area such as
// [vdso]).
struct CrashMapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t fileOffset = 0;
  std::string path;
};

std::optional<std::uint64_t> crashMapsHex(std::string_view& text) {
  std::uint64_t value = 0;
  std::size_t digits = 0;
  while (!text.empty()) {
    const char c = text.front();
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) break;
    if (++digits > 16) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    text.remove_prefix(1);
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::string_view nextCrashMapsField(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const std::size_t end = std::min(text.find(' '), text.size());
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(end);
  return field;
}

// "start-end perms offset dev inode   path"; nullopt for lines without a path.
std::optional<CrashMapping> parseCrashMapsLine(std::string_view line) {
  CrashMapping mapping;
  const auto start = crashMapsHex(line);
  if (!start || line.empty() || line.front() != '-') return std::nullopt;
  line.remove_prefix(1);
  const auto end = crashMapsHex(line);
  if (!end || *end <= *start) return std::nullopt;
  nextCrashMapsField(line);  // permissions
  std::string_view offsetText = nextCrashMapsField(line);
  const auto offset = crashMapsHex(offsetText);
  if (!offset || !offsetText.empty()) return std::nullopt;
  nextCrashMapsField(line);  // device
  nextCrashMapsField(line);  // inode
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  constexpr std::string_view kDeleted = " (deleted)";
  if (line.size() > kDeleted.size() && line.substr(line.size() - kDeleted.size()) == kDeleted) {
    line.remove_suffix(kDeleted.size());
  }
  if (line.empty()) return std::nullopt;
  mapping.start = *start;
  mapping.end = *end;
  mapping.fileOffset = *offset;
  mapping.path = std::string(line);
  return mapping;
}

std::vector<CrashMapping> parseCrashMaps(std::string_view maps) {
  std::vector<CrashMapping> mappings;
  while (!maps.empty()) {
    const std::size_t end = std::min(maps.find('\n'), maps.size());
    if (auto mapping = parseCrashMapsLine(maps.substr(0, end))) mappings.push_back(std::move(*mapping));
    maps.remove_prefix(std::min(end + 1, maps.size()));
  }
  std::sort(mappings.begin(), mappings.end(),
            [](const CrashMapping& a, const CrashMapping& b) { return a.start < b.start; });
  return mappings;
}

std::string crashImageName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A zero-padded text field of the header, as valid UTF-8.
std::string crashHeaderText(const char* field, std::size_t size) {
  return sanitizeUtf8(std::string_view(field, ::strnlen(field, size)));
}

}  // namespace

std::optional<CrashRecord> parseCrashRecord(std::string_view bytes) {
  using crash_record::Header;
  if (bytes.size() < sizeof(Header)) return std::nullopt;
  Header header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, crash_record::kMagic, sizeof header.magic) != 0 ||
      header.layoutVersion != crash_record::kLayoutVersion || header.frameCount > crash_record::kMaxFrames ||
      header.messageLength > crash_record::kMessageBytes || header.nanoseconds < 0 ||
      header.nanoseconds >= 1'000'000'000) {
    return std::nullopt;
  }
  CrashRecord record;
  record.linuxSignal = header.signal;
  record.signalCode = header.signalCode;
  record.crashedAtMs =
      static_cast<double>(header.seconds) * 1000.0 + static_cast<double>(header.nanoseconds) / 1e6;
  record.threadName = crashHeaderText(header.threadName, sizeof header.threadName);
  record.appVersion = crashHeaderText(header.appVersion, sizeof header.appVersion);
  record.appBuild = crashHeaderText(header.appBuild, sizeof header.appBuild);
  record.exceptionMessage = sanitizeUtf8(std::string_view(header.message, header.messageLength));
  record.returnAddresses.assign(header.frames, header.frames + header.frameCount);

  std::string_view rest = bytes.substr(sizeof(Header));
  std::string_view maps;
  crash_record::Trailer trailer{};
  if (rest.size() >= sizeof trailer) {
    std::memcpy(&trailer, rest.data() + rest.size() - sizeof trailer, sizeof trailer);
  }
  if (rest.size() >= sizeof trailer &&
      std::memcmp(trailer.magic, crash_record::kTrailerMagic, sizeof trailer.magic) == 0 &&
      trailer.mapsLength == rest.size() - sizeof trailer) {
    maps = rest.substr(0, rest.size() - sizeof trailer);
  } else {
    // Cut short: the whole lines written before the end.
    const std::size_t lastLine = rest.rfind('\n');
    maps = lastLine == std::string_view::npos ? std::string_view() : rest.substr(0, lastLine + 1);
  }
  record.maps = std::string(maps.substr(0, crash_record::kMaxMapsBytes));
  return record;
}

std::int64_t crashTableSignal(int linuxSignal) {
  switch (linuxSignal) {
    case SIGBUS:
      return 10;
    case SIGSYS:
      return 12;
    default:
      return linuxSignal;
  }
}

std::string crashRecordCallStackTree(const CrashRecord& record) {
  using nlohmann::ordered_json;
  const std::vector<CrashMapping> mappings = parseCrashMaps(record.maps);
  const std::size_t count = std::min(record.returnAddresses.size(), CrashSummary::kMaxFrames);
  // Built from the outermost frame in, each node the only sub frame of the
  // one it called from.
  ordered_json chain;
  for (std::size_t i = count; i-- > 0;) {
    const std::uint64_t address = record.returnAddresses[i];
    ordered_json node = ordered_json::object();
    const auto after = std::upper_bound(mappings.begin(), mappings.end(), address,
                                        [](std::uint64_t a, const CrashMapping& m) { return a < m.start; });
    if (after != mappings.begin() && address < std::prev(after)->end) {
      const CrashMapping& mapping = *std::prev(after);
      std::uint64_t base = mapping.start;
      for (const CrashMapping& other : mappings) {
        if (other.start >= mapping.start) break;
        if (other.path == mapping.path && other.start < base) base = other.start;
      }
      node["binaryName"] = crashImageName(mapping.path);
      node["offsetIntoBinaryTextSegment"] = address - base;
    }
    if (!chain.is_null()) node["subFrames"] = ordered_json::array({std::move(chain)});
    chain = std::move(node);
  }
  ordered_json stack = ordered_json::object();
  stack["threadAttributed"] = true;
  if (!record.threadName.empty()) stack["threadName"] = record.threadName;
  stack["callStackRootFrames"] =
      chain.is_null() ? ordered_json::array() : ordered_json::array({std::move(chain)});
  ordered_json tree = ordered_json::object();
  tree["callStacks"] = ordered_json::array({std::move(stack)});
  return dumpCompact(tree);
}

CrashDiagnosticInput crashRecordInput(const CrashRecord& record, const std::string& osVersion,
                                      const std::string& platformArchitecture) {
  CrashDiagnosticInput input;
  input.appVersion = record.appVersion;
  input.appBuild = record.appBuild;
  input.osVersion = osVersion;
  input.platformArchitecture = platformArchitecture;
  input.signal = crashTableSignal(record.linuxSignal);
  input.crashedAtMs = record.crashedAtMs;
  if (record.linuxSignal == SIGABRT && !record.exceptionMessage.empty()) {
    input.objectiveCExceptionMessage = record.exceptionMessage;
  }
  input.callStackTree = crashRecordCallStackTree(record);
  return input;
}

std::string hostPlatformArchitecture() {
  utsname name{};
  if (::uname(&name) != 0) return {};
  const std::string machine = name.machine;
  if (machine == "aarch64") return "arm64";
  return machine;
}

}  // namespace orlune
