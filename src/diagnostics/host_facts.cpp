#include "diagnostics/host_facts.h"

#include <map>
#include <vector>

#include "base/bounded_file.h"
#include "base/unicode_text.h"

namespace orlune {

namespace {

constexpr std::uintmax_t kHostFileLimit = 64 * 1024;
constexpr std::size_t kDistributionNameLimit = 120;

// Unquotes one os-release value: double or single quotes around it, and
// backslash escapes inside double quotes.
std::string osReleaseValue(std::string_view raw) {
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
    const char quote = raw.front();
    raw = raw.substr(1, raw.size() - 2);
    if (quote == '\'') return std::string(raw);
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      out.push_back(raw[i]);
    }
    return out;
  }
  return std::string(raw);
}

std::map<std::string, std::string> osReleaseFields(std::string_view text) {
  std::map<std::string, std::string> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    fields.emplace(std::string(line.substr(0, equals)), osReleaseValue(line.substr(equals + 1)));
  }
  return fields;
}

// The distribution's own version file, by os-release ID.
std::optional<std::filesystem::path> ownVersionFile(const std::string& id) {
  if (id == "debian") return std::filesystem::path("etc/debian_version");
  if (id == "alpine") return std::filesystem::path("etc/alpine-release");
  return std::nullopt;
}

// True when longer begins with all of shorter's numbers and has more.
bool refinesVersion(const std::vector<std::int64_t>& longer, const std::vector<std::int64_t>& shorter) {
  if (longer.size() <= shorter.size()) return false;
  for (std::size_t i = 0; i < shorter.size(); ++i) {
    if (longer[i] != shorter[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::int64_t>> leadingVersionNumbers(std::string_view text) {
  std::vector<std::int64_t> numbers;
  std::size_t i = 0;
  while (numbers.size() < 3) {
    const std::size_t start = i;
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (i - start >= 9) return std::nullopt;  // no version number is that long
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == start) break;
    numbers.push_back(value);
    if (i + 1 >= text.size() || text[i] != '.' || text[i + 1] < '0' || text[i + 1] > '9') break;
    ++i;
  }
  if (numbers.empty()) return std::nullopt;
  return numbers;
}

namespace {

std::optional<std::map<std::string, std::string>> readOsRelease(const std::filesystem::path& root) {
  auto text = readFileAtMost(root / "etc/os-release", kHostFileLimit);
  if (!text) text = readFileAtMost(root / "usr/lib/os-release", kHostFileLimit);
  if (!text) return std::nullopt;
  return osReleaseFields(*text);
}

// One line of plain text of at most `limit` bytes, cut between characters.
std::string displayLine(std::string_view raw, std::size_t limit) {
  std::string text = sanitizeUtf8(raw);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  text = trimWhitespaceAndNewlines(text);
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return trimWhitespaceAndNewlines(text);
}

}  // namespace

std::optional<std::string> hostDistributionName(const std::filesystem::path& root) {
  const auto fields = readOsRelease(root);
  if (!fields) return std::nullopt;
  const auto field = [&](const char* key) {
    const auto found = fields->find(key);
    return found == fields->end() ? std::string() : displayLine(found->second, kDistributionNameLimit);
  };
  std::string name = field("PRETTY_NAME");
  if (name.empty()) {
    name = field("NAME");
    const std::string version = field("VERSION_ID");
    if (!name.empty() && !version.empty()) name += " " + version;
    name = displayLine(name, kDistributionNameLimit);
  }
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<OsVersionNumbers> hostOsVersion(const std::filesystem::path& root) {
  const auto read = readOsRelease(root);
  if (!read) return std::nullopt;
  const auto& fields = *read;
  const auto field = [&](const char* key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
  };
  auto numbers = leadingVersionNumbers(field("VERSION_ID"));
  if (!numbers) return std::nullopt;
  std::vector<std::optional<std::vector<std::int64_t>>> refinements = {
      leadingVersionNumbers(field("VERSION"))};
  if (const auto own = ownVersionFile(field("ID"))) {
    if (const auto ownText = readFileAtMost(root / *own, kHostFileLimit)) {
      refinements.push_back(leadingVersionNumbers(*ownText));
    }
  }
  for (const auto& refinement : refinements) {
    if (refinement && refinesVersion(*refinement, *numbers)) numbers = refinement;
  }
  numbers->resize(3, 0);
  return OsVersionNumbers{(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

std::string osVersionText(const std::optional<OsVersionNumbers>& version) {
  if (!version) return "unknown";
  return std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
         std::to_string(version->patch);
}

std::optional<std::string> hostMachineModel(const std::filesystem::path& root) {
  const auto bytes = readFileAtMost(root / "sys/devices/virtual/dmi/id/product_name", 4096);
  if (!bytes) return std::nullopt;
  std::string_view text(*bytes);
  text = text.substr(0, text.find('\0'));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return sanitizeUtf8(text);
}

}  // namespace orlune
