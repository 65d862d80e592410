#include "services/work_items/work_item_open_action.h"

#include <unicode/uchar.h>

#include <vector>

#include "base/unicode_text.h"

namespace orlune {

namespace {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
  return isAsciiAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Characters of one URL part (RFC 3986), with "%" followed by two hex digits.
bool validPart(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
      continue;
    }
    if (isUnreserved(c) || isSubDelim(c) || extra.find(c) != std::string_view::npos) continue;
    return false;
  }
  return true;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t at = text.find(separator);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return out;
}

// Every character is numeric in the Unicode sense ("42", "٤٢"); combining
// marks ride on the character before them.
bool isUnicodeNumber(std::string_view text) {
  if (text.empty()) return false;
  std::size_t offset = 0;
  bool first = true;
  while (offset < text.size()) {
    const char32_t c = decodeUtf8(text, offset);
    const auto scalar = static_cast<UChar32>(c);
    const bool numeric = u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    const bool mark = (U_GET_GC_MASK(scalar) & U_GC_M_MASK) != 0 || scalar == 0x200D;
    if (numeric || (!first && mark)) {
      first = false;
      continue;
    }
    return false;
  }
  return true;
}

bool isHostOrSubdomain(std::string_view host, std::string_view name) {
  if (host == name) return true;
  return host.size() > name.size() + 1 && host.ends_with(name) && host[host.size() - name.size() - 1] == '.';
}

}  // namespace

std::optional<std::string> WorkItemOpenAction::webLinkURL(std::string_view text) {
  // scheme ":" "//" authority path-abempty [ "?" query ] [ "#" fragment ]
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAsciiAlpha(text[0])) return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  for (char c : scheme) {
    if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  const std::string lowerScheme = asciiLower(scheme);
  if (lowerScheme != "http" && lowerScheme != "https") return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    if (!validPart(authority.substr(0, at), ":")) return std::nullopt;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    for (char c : host) {
      if (!isHex(c) && c != ':' && c != '.') return std::nullopt;
    }
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    if (const std::size_t p = authority.rfind(':'); p != std::string_view::npos) {
      host = authority.substr(0, p);
      port = authority.substr(p + 1);
    }
    if (!validPart(host, "")) return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  for (char c : port) {
    if (!isAsciiDigit(c)) return std::nullopt;
  }
  // path, query and fragment
  std::string_view path = tail;
  std::string_view query;
  std::string_view fragment;
  if (const std::size_t hash = path.find('#'); hash != std::string_view::npos) {
    fragment = path.substr(hash + 1);
    path = path.substr(0, hash);
  }
  if (const std::size_t question = path.find('?'); question != std::string_view::npos) {
    query = path.substr(question + 1);
    path = path.substr(0, question);
  }
  if (!validPart(path, ":@/") || !validPart(query, ":@/?") || !validPart(fragment, ":@/?"))
    return std::nullopt;
  return std::string(text);
}

std::optional<std::string> WorkItemOpenAction::codeHostTail(std::string_view host, bool pullRequest,
                                                            std::string_view number) {
  const std::string n(number);
  if (isHostOrSubdomain(host, kGitHubHost)) return pullRequest ? "/pull/" + n : "/issues/" + n;
  if (isHostOrSubdomain(host, kGitLabHost)) return pullRequest ? "/-/merge_requests/" + n : "/-/issues/" + n;
  if (isHostOrSubdomain(host, kBitbucketHost)) return pullRequest ? "/pull-requests/" + n : "/issues/" + n;
  return std::nullopt;
}

std::optional<std::string> WorkItemOpenAction::webURL(std::string_view identityKey) {
  const std::size_t colon = identityKey.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view prefix = identityKey.substr(0, colon);
  const auto pieces = splitKeepingEmpty(identityKey.substr(colon + 1), '/');
  for (const auto piece : pieces) {
    if (piece.empty()) return std::nullopt;
  }
  std::string text;
  if (prefix == "pr" || prefix == "issue") {
    if (pieces.size() != 4 || !isUnicodeNumber(pieces[3])) return std::nullopt;
    const auto tail = codeHostTail(pieces[0], prefix == "pr", pieces[3]);
    if (!tail) return std::nullopt;
    text = "https://" + std::string(pieces[0]) + "/" + std::string(pieces[1]) + "/" + std::string(pieces[2]) +
           *tail;
  } else if (prefix == "repo") {
    if (pieces.size() != 3 || !codeHostTail(pieces[0], false, "1")) return std::nullopt;
    text = "https://" + std::string(pieces[0]) + "/" + std::string(pieces[1]) + "/" + std::string(pieces[2]);
  } else if (prefix == "linear") {
    if (pieces.size() != 2) return std::nullopt;
    text = "https://" + std::string(kLinearHost) + "/" + std::string(pieces[0]) + "/issue/" +
           std::string(pieces[1]);
  } else if (prefix == "jira") {
    if (pieces.size() != 2) return std::nullopt;
    text = "https://" + std::string(pieces[0]) + "/browse/" + std::string(pieces[1]);
  } else {
    return std::nullopt;
  }
  return webLinkURL(text);
}

WorkItemOpenAction WorkItemOpenAction::forResource(WorkItemResourceKind kind, std::string_view value,
                                                   std::string_view bundleID, const IsBrowser& isBrowser) {
  const std::string app(bundleID);
  std::optional<std::string> preferred;
  if (isBrowser && isBrowser(bundleID)) preferred = app;
  switch (kind) {
    case WorkItemResourceKind::url:
      if (auto url = webLinkURL(value)) return {OpenLink{*url, preferred, app}};
      return bringToFront(app);
    case WorkItemResourceKind::document:
      if (value.starts_with('/')) return {OpenDocument{std::string(value), app}};
      return bringToFront(app);
    case WorkItemResourceKind::issue:
    case WorkItemResourceKind::pullRequest:
    case WorkItemResourceKind::repository:
      if (auto url = webURL(value)) return {OpenLink{*url, preferred, app}};
      return bringToFront(app);
    case WorkItemResourceKind::app:
      break;
  }
  return bringToFront(app);
}

}  // namespace orlune
