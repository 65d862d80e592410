#include "things/web_identity_keys.h"

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/outside_sites.h"
#include "things/url_components.h"

namespace orlune::EntityResolver {
namespace {

bool isIdentityValue(std::string_view value) {
  if (value.size() < 6 || value.size() > 32) return false;
  for (char c : value) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string lowered(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return toLowercase(text);
  }
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

namespace {

std::string hostOfParts(const UrlComponents& parts) {
  const std::optional<std::string> host = parts.decodedHost();
  if (!host || host->empty()) return {};
  std::string out = lowered(*host);
  if (out.starts_with("www.")) out.erase(0, 4);
  return out;
}

std::string pathOfParts(const UrlComponents& parts) {
  return parts.decodedPath().value_or(parts.percentEncodedPath);
}

}  // namespace

std::string hostOf(std::string_view address) {
  const std::optional<UrlComponents> parts = parseUrl(address);
  return parts ? hostOfParts(*parts) : std::string();
}

std::string pathOf(std::string_view address) {
  const std::optional<UrlComponents> parts = parseUrl(address);
  return parts ? pathOfParts(*parts) : std::string();
}

AddressParts addressParts(std::string_view address) {
  const std::optional<UrlComponents> parts = parseUrl(address);
  if (!parts) return {};
  return {hostOfParts(*parts), pathOfParts(*parts)};
}

std::optional<std::string> repoSlug(std::string_view path) {
  std::string_view pieces[2];
  std::size_t found = 0;
  std::size_t offset = 0;
  while (offset <= path.size() && found < 2) {
    std::size_t slash = path.find('/', offset);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > offset) pieces[found++] = path.substr(offset, slash - offset);
    offset = slash + 1;
  }
  if (found < 2) return std::nullopt;
  std::string out(pieces[0]);
  out += '/';
  out += pieces[1];
  return out;
}

std::vector<std::string> repoAnchors(std::string_view repository) {
  const std::size_t slash = repository.find('/');
  if (slash == std::string_view::npos || repository.find('/', slash + 1) != std::string_view::npos) return {};
  if (auto anchor = makeAnchor(AnchorKind::repo, repository.substr(0, slash), repository.substr(slash + 1))) {
    return {std::move(*anchor)};
  }
  return {};
}

std::optional<std::string_view> identityQueryParameter(std::string_view host,
                                                       std::string_view normalizedPath) {
  for (std::string_view videoHost : OutsideSites::videoHosts()) {
    if (host == videoHost) {
      if (normalizedPath == "/watch") return std::string_view("v");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string identityQuerySuffix(std::string_view host, std::string_view normalizedPath,
                                std::string_view address) {
  const std::optional<std::string_view> parameter = identityQueryParameter(host, normalizedPath);
  if (!parameter) return {};
  const std::optional<UrlComponents> parts = parseUrl(address);
  if (!parts || !parts->percentEncodedQuery) return {};
  for (const UrlComponents::QueryItem& item : parts->queryItems()) {
    if (item.name != *parameter) continue;
    if (!item.value || !isIdentityValue(*item.value)) return {};
    return "?" + std::string(*parameter) + "=" + *item.value;
  }
  return {};
}

std::optional<std::string> canonicalIdentityKey(std::string_view identityKey) {
  if (identityKey.starts_with("site:")) {
    const std::string_view rest = identityKey.substr(5);
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
  }
  const std::string inbox = "page:" + std::string(OutsideSites::kWebMailHost) + "/mail";
  if (!identityKey.starts_with(inbox)) return std::nullopt;
  std::string_view rest = identityKey.substr(inbox.size());
  if (rest.empty()) return std::string(OutsideSites::kWebMailHost);
  if (!rest.starts_with("/u/") || rest.size() == 3) return std::nullopt;
  for (char c : rest.substr(3)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::string(OutsideSites::kWebMailHost);
}

}  // namespace orlune::EntityResolver
