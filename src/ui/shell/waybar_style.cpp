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

}  // namespace orlune
