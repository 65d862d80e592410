#include "base/localization.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/json_text.h"

namespace orlune {

namespace {

enum class PlaceholderKind { Integer, Text };

// Reads one placeholder after a "%" at format[i]; returns the number of bytes
// it spans (including the "%"), 0 when it is not one we know.
struct Placeholder {
  std::size_t length = 0;
  std::optional<std::size_t> position;  // 1-based, for "%2$@"
  PlaceholderKind kind = PlaceholderKind::Text;
};

std::optional<PlaceholderKind> conversionAt(std::string_view rest, std::size_t& length) {
  for (std::string_view integer : {std::string_view("lld"), std::string_view("lli"), std::string_view("ld"),
                                   std::string_view("li"), std::string_view("d"), std::string_view("i")}) {
    if (rest.substr(0, integer.size()) == integer) {
      length = integer.size();
      return PlaceholderKind::Integer;
    }
  }
  if (!rest.empty() && rest.front() == '@') {
    length = 1;
    return PlaceholderKind::Text;
  }
  return std::nullopt;
}

std::optional<Placeholder> placeholderAt(std::string_view format, std::size_t percent) {
  std::string_view rest = format.substr(percent + 1);
  Placeholder p;
  std::size_t consumed = 1;
  // Positional form: digits followed by "$".
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits > 0 && digits < rest.size() && rest[digits] == '$') {
    std::size_t position = 0;
    for (std::size_t k = 0; k < digits; ++k)
      position = position * 10 + static_cast<std::size_t>(rest[k] - '0');
    if (position == 0) return std::nullopt;
    p.position = position;
    rest.remove_prefix(digits + 1);
    consumed += digits + 1;
  }
  std::size_t length = 0;
  const auto kind = conversionAt(rest, length);
  if (!kind) return std::nullopt;
  p.kind = *kind;
  p.length = consumed + length;
  return p;
}

}  // namespace

std::optional<std::string> placeFormatArguments(std::string_view format,
                                                const std::vector<FormatArgument>& arguments) {
  std::string out;
  out.reserve(format.size() + 16);
  std::vector<bool> used(arguments.size(), false);
  std::size_t nextSequential = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, percent - i));
    if (percent + 1 < format.size() && format[percent + 1] == '%') {
      out.push_back('%');
      i = percent + 2;
      continue;
    }
    const auto placeholder = placeholderAt(format, percent);
    if (!placeholder) return std::nullopt;
    const std::size_t index = placeholder->position ? *placeholder->position - 1 : nextSequential++;
    if (index >= arguments.size()) return std::nullopt;
    const FormatArgument& argument = arguments[index];
    if (placeholder->kind == PlaceholderKind::Integer) {
      const auto* value = std::get_if<std::int64_t>(&argument);
      if (value == nullptr) return std::nullopt;
      out.append(std::to_string(*value));
    } else {
      const auto* value = std::get_if<std::string>(&argument);
      if (value == nullptr) return std::nullopt;
      out.append(*value);  // data is copied, never read as a format
    }
    used[index] = true;
    i = percent + placeholder->length;
  }
  if (std::find(used.begin(), used.end(), false) != used.end()) return std::nullopt;
  return out;
}

void Localizer::addTranslation(std::string key, std::string text) {
  if (const auto found = index_.find(key); found != index_.end()) {
    translations_[found->second].second = std::move(text);
    return;
  }
  index_.emplace(key, translations_.size());
  translations_.emplace_back(std::move(key), std::move(text));
}

std::size_t Localizer::addTranslationsFromJson(std::string_view json) {
  const auto catalogue = parseJson(json);
  if (!catalogue || !catalogue->is_object()) return 0;
  std::size_t added = 0;
  for (const auto& [key, value] : catalogue->items()) {
    if (!value.is_string()) continue;
    addTranslation(key, value.get<std::string>());
    ++added;
  }
  return added;
}

const std::string* Localizer::translationFor(std::string_view key) const {
  const auto found = index_.find(key);
  return found == index_.end() ? nullptr : &translations_[found->second].second;
}

std::string Localizer::text(const LocalizedString& s) const {
  if (const std::string* translated = translationFor(s.key)) return *translated;
  return std::string(s.englishDefault);
}

std::string Localizer::format(const LocalizedString& s, const std::vector<FormatArgument>& arguments) const {
  if (const std::string* translated = translationFor(s.key)) {
    if (auto placed = placeFormatArguments(*translated, arguments)) return *placed;
  }
  if (auto placed = placeFormatArguments(s.englishDefault, arguments)) return *placed;
  // The program's own default does not fit its arguments: show it as it
  // stands rather than guess.
  return std::string(s.englishDefault);
}

}  // namespace orlune
