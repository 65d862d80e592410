#include "platform/desktop_entry.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "base/unicode_text.h"

namespace orlune {

namespace {

std::string_view trimAscii(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string unescapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    switch (value[++i]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        out.push_back('\\');
        out.push_back(value[i]);
    }
  }
  return out;
}

bool isTrue(std::string_view value) { return value == "true"; }

}  // namespace

std::optional<std::string> DesktopEntry::nameFor(std::string_view locale) const {
  if (!locale.empty()) {
    std::string lang(locale);
    std::string modifier;
    if (const auto at = lang.find('@'); at != std::string::npos) {
      modifier = lang.substr(at);
      lang.resize(at);
    }
    std::string country;
    if (const auto underscore = lang.find('_'); underscore != std::string::npos) {
      country = lang.substr(underscore);
      lang.resize(underscore);
    }
    std::vector<std::string> keys;
    if (!country.empty() && !modifier.empty()) keys.push_back(lang + country + modifier);
    if (!country.empty()) keys.push_back(lang + country);
    if (!modifier.empty()) keys.push_back(lang + modifier);
    keys.push_back(lang);
    for (const auto& key : keys) {
      if (const auto found = localizedNames.find(key); found != localizedNames.end()) return found->second;
    }
  }
  return name;
}

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
  if (text.size() > kMaxDesktopEntryBytes || sanitizeUtf8(text) != text) return std::nullopt;
  DesktopEntry entry;
  bool inGroup = false;
  bool sawGroup = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trimAscii(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (inGroup) break;  // only the first group matters, and it must be this one
      inGroup = line == "[Desktop Entry]";
      sawGroup = sawGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimAscii(line.substr(0, equals));
    const std::string value = unescapeValue(trimAscii(line.substr(equals + 1)));
    if (key == "Type") {
      entry.type = value;
    } else if (key == "Name") {
      entry.name = value;
    } else if (key.starts_with("Name[") && key.ends_with("]")) {
      entry.localizedNames[std::string(key.substr(5, key.size() - 6))] = value;
    } else if (key == "Exec") {
      entry.exec = value;
    } else if (key == "StartupWMClass") {
      entry.startupWMClass = value;
    } else if (key == "Icon") {
      entry.icon = value;
    } else if (key == "Hidden") {
      entry.hidden = isTrue(value);
    } else if (key == "NoDisplay") {
      entry.noDisplay = isTrue(value);
    }
  }
  if (!sawGroup) return std::nullopt;
  return entry;
}

std::optional<std::vector<std::string>> splitExecArguments(std::string_view exec) {
  std::vector<std::string> out;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        current.push_back(exec[++i]);
      } else {
        current.push_back(c);
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inArgument) out.push_back(std::exchange(current, {}));
      inArgument = false;
      continue;
    }
    inArgument = true;
    if (c == '"') {
      quoted = true;
    } else {
      current.push_back(c);
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) out.push_back(current);
  if (out.empty() || out.front().empty()) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> expandExecArguments(const std::vector<std::string>& arguments,
                                                            const ExecTarget& target, std::string_view name,
                                                            std::string_view desktopFile) {
  std::vector<std::string> out;
  bool placed = false;
  for (const auto& argument : arguments) {
    if (argument.size() == 2 && argument[0] == '%') {
      switch (argument[1]) {
        case 'u':
        case 'U':
          if (target.kind != ExecTarget::Kind::none && !placed) {
            out.push_back(target.text);
            placed = true;
          }
          continue;
        case 'f':
        case 'F':
          if (target.kind == ExecTarget::Kind::file && !placed) {
            out.push_back(target.text);
            placed = true;
          }
          continue;
        case 'c':
          out.emplace_back(name);
          continue;
        case 'k':
          out.emplace_back(desktopFile);
          continue;
        case '%':
          out.emplace_back("%");
          continue;
        default:
          continue;  // %i, deprecated and unknown codes
      }
    }
    std::string expanded;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] != '%') {
        expanded.push_back(argument[i]);
      } else if (i + 1 < argument.size() && argument[i + 1] == '%') {
        expanded.push_back('%');
        ++i;
      } else {
        ++i;  // a field code inside an argument is not honoured
      }
    }
    out.push_back(std::move(expanded));
  }
  if (target.kind != ExecTarget::Kind::none && !placed) return std::nullopt;
  if (out.empty() || out.front().empty()) return std::nullopt;
  return out;
}

namespace {

std::string desktopEntryLocaleOf(std::initializer_list<const char*> variables) {
  for (const char* variable : variables) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string locale(value);
    const auto dot = locale.find('.');
    if (dot != std::string::npos) {
      const auto at = locale.find('@', dot);
      locale = locale.substr(0, dot) + (at == std::string::npos ? "" : locale.substr(at));
    }
    if (locale == "C" || locale == "POSIX") return {};
    return locale;
  }
  return {};
}

}  // namespace

std::string messagesLocale() { return desktopEntryLocaleOf({"LC_ALL", "LC_MESSAGES", "LANG"}); }

std::string timeFormatsLocale() { return desktopEntryLocaleOf({"LC_ALL", "LC_TIME", "LANG"}); }

}  // namespace orlune
