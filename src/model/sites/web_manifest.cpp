#include "model/sites/web_manifest.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/json_text.h"

namespace orlune {

namespace {

constexpr std::size_t kMaxManifestBytes = 512 * 1024;
constexpr long kPreferredWidth = 128;

// A text member, absent when missing or null; nullopt-of-nullopt on a wrong type.
bool readOptionalText(const nlohmann::ordered_json& object, const char* key,
                      std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

std::optional<long> firstTokenWidth(const std::optional<std::string>& sizes) {
  const std::string text = sizes.value_or("");
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' ||
                                 text[start] == '\r' || text[start] == '\f' || text[start] == '\v')) {
    ++start;
  }
  std::size_t end = start;
  while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n' ||
                                text[end] == '\r' || text[end] == '\f' || text[end] == '\v')) {
    ++end;
  }
  const std::string token = text.substr(start, end - start);
  const std::size_t x = token.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= token.size()) return std::nullopt;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (i == x) continue;
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
  }
  const std::string widthText = token.substr(0, x);
  if (widthText.size() > 9) return std::nullopt;  // does not fit the width type
  const long width = std::strtol(widthText.c_str(), nullptr, 10);
  if (width < 1) return std::nullopt;
  return width;
}

}  // namespace

std::optional<WebManifest> WebManifest::decode(std::string_view json) {
  auto parsed = parseJson(json, kMaxManifestBytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  WebManifest manifest;
  if (!readOptionalText(*parsed, "name", manifest.name)) return std::nullopt;
  if (!readOptionalText(*parsed, "short_name", manifest.shortName)) return std::nullopt;
  if (auto icons = parsed->find("icons"); icons != parsed->end() && !icons->is_null()) {
    if (!icons->is_array()) return std::nullopt;
    std::vector<WebManifestIcon> list;
    for (const auto& entry : *icons) {
      if (!entry.is_object()) return std::nullopt;
      auto src = entry.find("src");
      if (src == entry.end() || !src->is_string()) return std::nullopt;
      WebManifestIcon icon;
      icon.src = src->get<std::string>();
      if (!readOptionalText(entry, "sizes", icon.sizes) || !readOptionalText(entry, "type", icon.type)) {
        return std::nullopt;
      }
      list.push_back(std::move(icon));
    }
    manifest.icons = std::move(list);
  }
  return manifest;
}

std::optional<WebManifestIcon> bestManifestIcon(const std::vector<WebManifestIcon>& icons) {
  const WebManifestIcon* best = nullptr;
  long bestDistance = std::numeric_limits<long>::max();
  const WebManifestIcon* firstWithSource = nullptr;
  for (const auto& icon : icons) {
    if (icon.src.empty()) continue;
    if (!firstWithSource) firstWithSource = &icon;
    const auto width = firstTokenWidth(icon.sizes);
    if (!width) continue;
    const long distance = std::labs(*width - kPreferredWidth);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &icon;
    }
  }
  if (best) return *best;
  if (firstWithSource) return *firstWithSource;
  return std::nullopt;
}

}  // namespace orlune
