#include "base/json_text.h"

#include <nlohmann/json.hpp>

#include "base/bounded_json_parse.h"

namespace orlune {

std::string escapeSlashes(std::string_view json) {
  std::string out;
  out.reserve(json.size() + 8);
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (!inString) {
      if (c == '"') inString = true;
      out.push_back(c);
      continue;
    }
    if (c == '\\') {
      // Copy the escape and the character it escapes unchanged.
      out.push_back(c);
      if (i + 1 < json.size()) out.push_back(json[++i]);
      continue;
    }
    if (c == '"') {
      inString = false;
    } else if (c == '/') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out;
}

std::string dumpCompact(const nlohmann::ordered_json& value, bool escapeSlash) {
  std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return escapeSlash ? escapeSlashes(text) : text;
}

std::string encodeCompactStringArray(const std::vector<std::string>& values) {
  return dumpCompact(nlohmann::ordered_json(values), true);
}

std::optional<nlohmann::ordered_json> parseJson(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return std::nullopt;
  return parseBoundedJson<nlohmann::ordered_json>(text, kMaxJsonDepth, JsonDepthRule::refuseDocument);
}

std::optional<std::vector<std::string>> decodeStringArray(std::string_view json) {
  auto value = parseJson(json);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(value->size());
  for (const auto& element : *value) {
    if (!element.is_string()) return std::nullopt;
    out.push_back(element.get<std::string>());
  }
  return out;
}

}  // namespace orlune
