#include "things/thing_labels.h"

#include "base/ascii_text.h"
#include "base/unicode_text.h"
#include "things/outside_sites.h"
#include "things/pattern_characters.h"
#include "things/project_roots.h"
#include "things/text_characters.h"
#include "things/title_labels.h"
#include "things/web_identity_keys.h"

namespace orlune::EntityResolver {
namespace {

bool containsWord(std::string_view path, std::string_view word) {
  return path.find(word) != std::string_view::npos;
}

bool hasPullSegment(std::string_view path) {
  return containsWord(path, "/pull/") || containsWord(path, "/pull-requests/") ||
         containsWord(path, "/merge_requests/");
}

// The digits of the first "/(?:pull|pull-requests|merge_requests|issues)/(\d+)".
std::optional<std::string> codeHostNumber(std::string_view path, bool withIssues) {
  static constexpr std::string_view kPull[] = {"pull/", "pull-requests/", "merge_requests/", "issues/"};
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/', slash + 1)) {
    for (std::size_t i = 0; i < (withIssues ? 4u : 3u); ++i) {
      const std::string_view word = kPull[i];
      if (path.substr(slash + 1, word.size()) != word) continue;
      const std::size_t digitsStart = slash + 1 + word.size();
      std::size_t end = digitsStart;
      while (end < path.size()) {
        std::size_t next = end;
        if (!isPatternDigit(decodeUtf8(path, next))) break;
        end = next;
      }
      if (end > digitsStart) return std::string(path.substr(digitsStart, end - digitsStart));
    }
  }
  return std::nullopt;
}

bool isWhitespaceFree(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    if (isPatternWhitespace(decodeUtf8(text, offset))) return false;
  }
  return true;
}

// "(?:~\/|\/)\S+" as the whole text.
bool isBarePath(std::string_view text) {
  std::string_view rest;
  if (text.starts_with("~/")) {
    rest = text.substr(2);
  } else if (text.starts_with("/")) {
    rest = text.substr(1);
  } else {
    return false;
  }
  return !rest.empty() && isWhitespaceFree(rest);
}

bool isShellNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// "^[A-Za-z0-9._-]+@[A-Za-z0-9._-]+:((?:~\/|\/)\S+)$"
std::optional<std::string_view> shellWorkingDirectory(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isShellNameCharacter(text[i])) ++i;
  if (i == 0 || i >= text.size() || text[i] != '@') return std::nullopt;
  const std::size_t hostStart = ++i;
  while (i < text.size() && isShellNameCharacter(text[i])) ++i;
  if (i == hostStart || i >= text.size() || text[i] != ':') return std::nullopt;
  const std::string_view path = text.substr(i + 1);
  if (!isBarePath(path)) return std::nullopt;
  return path;
}

// "^(.*?)\s*\((.+?)\)\s*$" on a normalised title: "name (team)".
std::optional<std::string> chatLabel(std::string_view t) {
  std::size_t end = t.size();
  while (end > 0 && (t[end - 1] == ' ' || t[end - 1] == '\t')) --end;
  if (end == 0 || t[end - 1] != ')') return std::nullopt;
  const std::size_t close = end - 1;
  for (std::size_t open = t.find('('); open != std::string_view::npos && open + 1 < close;
       open = t.find('(', open + 1)) {
    std::size_t headEnd = open;
    while (headEnd > 0) {
      std::size_t start = 0;
      if (!isPatternWhitespace(decodeUtf8Before(t, headEnd, start))) break;
      headEnd = start;
    }
    return collapseWhitespace(t.substr(0, headEnd)) + " \u00B7 " +
           collapseWhitespace(t.substr(open + 1, close - open - 1));
  }
  return std::nullopt;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (isAsciiText(a) && isAsciiText(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char x = a[i];
      char y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  }
  // Full case folding for anything else.
  return toLowercase(toUppercase(a)) == toLowercase(toUppercase(b));
}

}  // namespace

std::optional<std::string> browserLabel(const Input& input, const SiteNames& siteNames) {
  if (input.url && !input.url->empty()) {
    const AddressParts parts = addressParts(*input.url);
    return browserLabel(input, siteNames, parts.host, parts.path);
  }
  return browserLabel(input, siteNames, {}, {});
}

std::optional<std::string> browserLabel(const Input& input, const SiteNames& siteNames, std::string_view host,
                                        std::string_view path) {
  const std::optional<std::string>& title = input.windowTitle;
  if (input.url && !input.url->empty()) {
    const std::string t = title ? normalizeTitle(*title) : std::string();
    if (OutsideSites::isCodeHost(host)) {
      if (const std::optional<std::string> repo = repoSlug(path)) {
        const bool pull = hasPullSegment(path);
        if (!pull && !containsWord(path, "/issues/")) return t.empty() ? *repo : *repo + " \u00B7 " + t;
        const std::string word = pull ? "PR" : "Issue";
        if (!t.empty()) {
          if (const std::optional<std::string> cleaned = stripByline(t)) return *repo + " \u00B7 " + *cleaned;
        }
        if (const std::optional<std::string> number = codeHostNumber(path, true)) {
          return *repo + " \u00B7 " + word + " #" + *number;
        }
        return *repo + " \u00B7 " + word;
      }
    }
    if (OutsideSites::isDocumentsHost(host) && !t.empty()) return t;
    if (OutsideSites::isChatHost(host) && !t.empty()) {
      if (auto label = chatLabel(t)) return label;
      return t;
    }
    if (!host.empty()) {
      const std::string name = siteDisplayName(host, siteNames);
      if (!t.empty()) {
        const std::string t2 = stripTrailingName(t, name);
        if (!t2.empty() && !equalsIgnoringCase(t2, name)) return t2;
      }
      return name;
    }
    if (t.empty()) return std::nullopt;
    return t;
  }
  if (!title) return std::nullopt;
  const std::string t = normalizeTitle(*title);
  if (t.empty()) return std::nullopt;
  return titleHead(t);
}

std::optional<std::string> appLabel(const Input& input) {
  if (!input.windowTitle) return std::nullopt;
  const std::string s =
      removeTrailingName(collapseWhitespace(*input.windowTitle), input.appName, TrailingNameForm::spacedDash);
  std::string t = normalizeTitle(s);
  if (t.empty() || t == input.appName) return std::nullopt;
  return t;
}

std::optional<std::string> terminalProject(const std::optional<std::string>& windowTitle) {
  if (!windowTitle) return std::nullopt;
  std::string storage;
  const std::string_view valid = checkedUtf8(*windowTitle, storage);
  const std::string trimmed = trimWhitespaceAndNewlines(valid);
  std::optional<std::string> path;
  if (isBarePath(trimmed)) {
    path = trimmed;
  } else {
    const std::string normalized = normalizeTitle(valid);
    if (auto directory = shellWorkingDirectory(normalized)) path = std::string(*directory);
  }
  if (!path) return std::nullopt;
  return projectName(*path);
}

}  // namespace orlune::EntityResolver
