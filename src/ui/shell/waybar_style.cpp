#include "ui/shell/waybar_style.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <vector>

namespace orlune {

namespace {

struct WaybarColour {
  std::array<int, 3> rgb{};
  double alpha = 1.0;
};

std::string_view waybarTrimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::string withoutComments(std::string_view sheet) {
  std::string out;
  while (!sheet.empty()) {
    const auto open = sheet.find("/*");
    out += sheet.substr(0, open);
    if (open == std::string_view::npos) break;
    const auto close = sheet.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    sheet.remove_prefix(close + 2);
  }
  return out;
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<WaybarColour> hexColour(std::string_view digits) {
  std::vector<int> values;
  for (const char c : digits) {
    const auto digit = hexDigit(c);
    if (!digit) return std::nullopt;
    values.push_back(*digit);
  }
  WaybarColour colour;
  if (values.size() == 3) {
    for (int i = 0; i < 3; ++i) colour.rgb[i] = values[i] * 17;
    return colour;
  }
  if (values.size() != 6 && values.size() != 8) return std::nullopt;
  for (int i = 0; i < 3; ++i) colour.rgb[i] = values[2 * i] * 16 + values[2 * i + 1];
  if (values.size() == 8) colour.alpha = (values[6] * 16 + values[7]) / 255.0;
  return colour;
}

// rgb(r, g, b) or rgba(r, g, b, a): the text between the brackets.
std::optional<WaybarColour> functionalColour(std::string_view arguments, bool withAlpha) {
  WaybarColour colour;
  const int count = withAlpha ? 4 : 3;
  for (int i = 0; i < count; ++i) {
    const auto comma = arguments.find(',');
    if ((comma == std::string_view::npos) != (i == count - 1)) return std::nullopt;
    const std::string_view part = waybarTrimmed(arguments.substr(0, comma));
    arguments = comma == std::string_view::npos ? std::string_view() : arguments.substr(comma + 1);
    if (i < 3) {
      int value = -1;
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (error != std::errc() || end != part.data() + part.size() || value < 0 || value > 255)
        return std::nullopt;
      colour.rgb[i] = value;
    } else {
      double value = -1;
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (error != std::errc() || end != part.data() + part.size() || value < 0 || value > 1)
        return std::nullopt;
      colour.alpha = value;
    }
  }
  return colour;
}

std::optional<WaybarColour> parseColour(std::string_view value,
                                        const std::map<std::string, std::string>& named, int depth = 0) {
  value = waybarTrimmed(value);
  if (value.ends_with("!important")) value = waybarTrimmed(value.substr(0, value.size() - 10));
  // The shorthand's colour is its first part (a colour function whole).
  const auto firstEnd = value.starts_with("rgb") ? value.find(')') : value.find_first_of(" \t");
  if (firstEnd != std::string_view::npos)
    value = value.substr(0, value.starts_with("rgb") ? firstEnd + 1 : firstEnd);
  if (value.starts_with('#')) return hexColour(value.substr(1));
  if (value.starts_with('@')) {
    const auto found = named.find(std::string(value.substr(1)));
    if (found == named.end() || depth > 8) return std::nullopt;
    return parseColour(found->second, named, depth + 1);
  }
  for (const bool alpha : {true, false}) {
    const std::string_view head = alpha ? "rgba(" : "rgb(";
    if (value.starts_with(head) && value.ends_with(')'))
      return functionalColour(value.substr(head.size(), value.size() - head.size() - 1), alpha);
  }
  if (value == "black") return WaybarColour{{0, 0, 0}, 1.0};
  if (value == "white") return WaybarColour{{255, 255, 255}, 1.0};
  return std::nullopt;
}

// Where the at-rule at the start of `text` ends: after its `;`, or after
// its block's closing brace (blocks nest: @keyframes); npos when unclosed.
std::size_t waybarAtRuleEnd(std::string_view text) {
  const auto semicolon = text.find(';');
  const auto open = text.find('{');
  if (open == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < open))
    return semicolon == std::string_view::npos ? semicolon : semicolon + 1;
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

// The name an import's arguments give: "name", 'name', url(name),
// url("name") or url('name'); anything after it (media queries) is ignored.
std::optional<std::string> waybarImportName(std::string_view arguments) {
  arguments = waybarTrimmed(arguments);
  const bool url = arguments.starts_with("url(");
  if (url) {
    const auto close = arguments.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    arguments = waybarTrimmed(arguments.substr(4, close - 4));
  }
  if (!arguments.empty() && (arguments.front() == '"' || arguments.front() == '\'')) {
    const auto close = arguments.find(arguments.front(), 1);
    if (close == std::string_view::npos) return std::nullopt;
    arguments = arguments.substr(1, close - 1);
  } else if (!url) {
    return std::nullopt;
  }
  if (arguments.empty()) return std::nullopt;
  return std::string(arguments);
}

// The file an import names, from the folder of the sheet importing it.
std::optional<std::filesystem::path> waybarImportFile(const std::string& name,
                                                      const std::filesystem::path& importer) {
  std::string path = name;
  if (name.starts_with("file://")) {
    // A local file's URL: its path, %-escapes decoded.
    path.clear();
    const std::string_view rest = std::string_view(name).substr(7);
    if (!rest.starts_with('/')) return std::nullopt;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const auto high = i + 2 < rest.size() && rest[i] == '%' ? hexDigit(rest[i + 1]) : std::nullopt;
      const auto low = high ? hexDigit(rest[i + 2]) : std::nullopt;
      if (high && low) {
        path += static_cast<char>(*high * 16 + *low);
        i += 2;
      } else {
        path += rest[i];
      }
    }
  } else if (const auto colon = name.find(':');
             colon != std::string::npos && name.find('/') > colon && colon > 0) {
    return std::nullopt;  // another kind of URL (resource:, http:)
  }
  std::filesystem::path file(path);
  if (file.is_relative()) file = importer.parent_path() / file;
  return file.lexically_normal();
}

struct WaybarImports {
  const WaybarSheetReader& read;
  std::vector<std::filesystem::path> chain;
  int imports = 0;
};

constexpr std::size_t kWaybarImportDepth = 8;
constexpr int kWaybarImportCount = 64;

void appendWithImports(std::string& out, std::string_view sheet, WaybarImports& imports) {
  const std::string text = withoutComments(sheet);
  std::string_view rest = text;
  int depth = 0;
  bool statementStart = true;
  while (!rest.empty()) {
    const char c = rest.front();
    if (depth == 0 && statementStart && rest.starts_with("@import")) {
      const auto end = rest.find(';');
      const auto name = waybarImportName(rest.substr(7, end == std::string_view::npos ? end : end - 7));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const auto file = name ? waybarImportFile(*name, imports.chain.back()) : std::nullopt;
      if (!file || imports.chain.size() >= kWaybarImportDepth || imports.imports >= kWaybarImportCount ||
          std::find(imports.chain.begin(), imports.chain.end(), *file) != imports.chain.end())
        continue;
      ++imports.imports;
      const auto imported = imports.read ? imports.read(*file) : std::nullopt;
      if (!imported) continue;
      imports.chain.push_back(*file);
      appendWithImports(out, *imported, imports);
      imports.chain.pop_back();
      out += '\n';
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (c == ';' || c == '}') {
      statementStart = true;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      statementStart = false;
    }
    out += c;
    rest.remove_prefix(1);
  }
}

bool selectsTheBar(std::string_view selectors) {
  while (true) {
    const auto comma = selectors.find(',');
    const std::string_view one = waybarTrimmed(selectors.substr(0, comma));
    if (one == "window#waybar" || one == "#waybar") return true;
    if (comma == std::string_view::npos) return false;
    selectors.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<double> waybarBarLightness(std::string_view styleSheet) {
  const std::string sheet = withoutComments(styleSheet);
  std::string_view rest = sheet;
  std::map<std::string, std::string> named;
  std::optional<std::string> background;
  while (true) {
    rest = waybarTrimmed(rest);
    if (rest.starts_with("@define-color")) {
      const auto end = rest.find(';');
      std::string_view definition =
          waybarTrimmed(rest.substr(13, end == std::string_view::npos ? end : end - 13));
      const auto space = definition.find_first_of(" \t");
      if (space != std::string_view::npos)
        named[std::string(definition.substr(0, space))] =
            std::string(waybarTrimmed(definition.substr(space)));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      continue;
    }
    // Any other at-rule (an import left unread, @keyframes) holds no bar.
    if (rest.starts_with('@')) {
      const auto end = waybarAtRuleEnd(rest);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end);
      continue;
    }
    const auto open = rest.find('{');
    if (open == std::string_view::npos) break;
    const auto close = rest.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view selectors = rest.substr(0, open);
    std::string_view body = rest.substr(open + 1, close - open - 1);
    rest.remove_prefix(close + 1);
    if (!selectsTheBar(selectors)) continue;
    while (!body.empty()) {
      const auto semicolon = body.find(';');
      const std::string_view declaration = body.substr(0, semicolon);
      body = semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
      const auto colon = declaration.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view property = waybarTrimmed(declaration.substr(0, colon));
      if (property == "background-color" || property == "background")
        background = std::string(declaration.substr(colon + 1));
    }
  }
  if (!background) return std::nullopt;
  const auto colour = parseColour(*background, named);
  if (!colour || colour->alpha <= 0) return std::nullopt;
  const int high = std::max({colour->rgb[0], colour->rgb[1], colour->rgb[2]});
  const int low = std::min({colour->rgb[0], colour->rgb[1], colour->rgb[2]});
  return (high + low) / 2.0 / 255.0;
}

std::string waybarSheetWithImports(std::string_view sheet, const std::filesystem::path& file,
                                   const WaybarSheetReader& read) {
  WaybarImports imports{read, {file.lexically_normal()}};
  std::string out;
  appendWithImports(out, sheet, imports);
  return out;
}

}  // namespace orlune
