#include "model/sites/favicon_service.h"

#include "database/orlune_database.h"
#include "model/sites/favicon_files.h"
#include "model/sites/html_scanner.h"
#include "model/sites/page_secrets.h"
#include "model/sites/url_reference.h"
#include "things/url_components.h"

namespace orlune {

namespace {

constexpr std::string_view kSourceStablePath = "stable-path";
constexpr std::string_view kSourceManifest = "manifest";
constexpr std::string_view kSourceFaviconIco = "favicon.ico";
constexpr std::string_view kSourceAppleTouchIcon = "apple-touch-icon";
constexpr std::size_t kMaxQueuedDomains = 256;

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

std::size_t skipSpaces(std::string_view text, std::size_t pos) {
  std::size_t length = 0;
  while (pos < text.size() && html_scanner::isPatternSpace(text, pos, length)) pos += length;
  return pos;
}

// The position after `name\s*=\s*` and an opening quote, or npos.
std::size_t quotedValueStart(std::string_view tag, std::size_t at, std::size_t nameLength) {
  std::size_t pos = skipSpaces(tag, at + nameLength);
  if (pos >= tag.size() || tag[pos] != '=') return std::string_view::npos;
  pos = skipSpaces(tag, pos + 1);
  if (pos >= tag.size() || !isQuote(tag[pos])) return std::string_view::npos;
  return pos + 1;
}

bool startsWithFolded(std::string_view text, std::size_t pos, std::string_view word) {
  return pos <= text.size() && html_scanner::findIgnoringCase(text.substr(pos, word.size()), word) == 0;
}

// rel\s*=\s*["']manifest["'] or rel\s*=\s*["']apple-touch-icon(?:-precomposed)?["'].
bool hasRel(std::string_view tag, FaviconService::LinkRel rel) {
  for (std::size_t at = html_scanner::findIgnoringCase(tag, "rel"); at != std::string_view::npos;
       at = html_scanner::findIgnoringCase(tag, "rel", at + 1)) {
    const std::size_t value = quotedValueStart(tag, at, 3);
    if (value == std::string_view::npos) continue;
    if (rel == FaviconService::LinkRel::manifest) {
      if (startsWithFolded(tag, value, "manifest") && value + 8 < tag.size() && isQuote(tag[value + 8]))
        return true;
      continue;
    }
    constexpr std::string_view kWord = "apple-touch-icon";
    constexpr std::string_view kSuffix = "-precomposed";
    if (!startsWithFolded(tag, value, kWord)) continue;
    std::size_t end = value + kWord.size();
    if (startsWithFolded(tag, end, kSuffix) && end + kSuffix.size() < tag.size() &&
        isQuote(tag[end + kSuffix.size()])) {
      return true;
    }
    if (end < tag.size() && isQuote(tag[end])) return true;
  }
  return false;
}

// Group 1 of the first href\s*=\s*["']([^"']+)["'] in the tag.
std::optional<std::string> hrefOf(std::string_view tag) {
  for (std::size_t at = html_scanner::findIgnoringCase(tag, "href"); at != std::string_view::npos;
       at = html_scanner::findIgnoringCase(tag, "href", at + 1)) {
    const std::size_t value = quotedValueStart(tag, at, 4);
    if (value == std::string_view::npos) continue;
    const std::size_t close = tag.find_first_of("\"'", value);
    if (close == std::string_view::npos || close == value) continue;
    return std::string(tag.substr(value, close - value));
  }
  return std::nullopt;
}

}  // namespace

FaviconService::FaviconService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

FaviconService::~FaviconService() { shutdown(); }

void FaviconService::shutdown() { executor_.shutdown(); }

void FaviconService::waitUntilIdle() {
  try {
    executor_.submit([] {}).wait();
  } catch (...) {
  }
}

std::filesystem::path FaviconService::defaultDirectory(const UserFolders& folders) {
  try {
    return OrluneDatabase::directoryURL(folders) / "favicons";
  } catch (const DatabaseLocationFailure&) {
    throw FaviconServiceFailure(FaviconServiceError::applicationSupportDirectoryUnavailable);
  }
}

const std::map<std::string, std::string, std::less<>>& FaviconService::knownIconPaths() {
  // The web calendar serves its icon from a fixed path, not from its pages.
  static const std::map<std::string, std::string, std::less<>> paths = {
      {"calendar.google.com", "/googlecalendar/images/favicons_2020q4/calendar_31.ico"},
  };
  return paths;
}

void FaviconService::ensureFavicon(std::string_view rawDomain, std::string_view pageURL) {
  if (rawDomain.empty()) return;
  const std::string domain(rawDomain);
  {
    std::lock_guard lock(mutex_);
    if (settledDomains_.contains(domain) || queuedDomains_.contains(domain) ||
        inFlightDomains_.contains(domain)) {
      return;
    }
  }
  try {
    if (auto identity = deps_.records->siteIdentity(domain); identity && identity->resolved) {
      std::lock_guard lock(mutex_);
      settledDomains_.insert(domain);
      return;
    }
  } catch (...) {
    // An unreadable row counts as a missing one.
  }
  {
    std::lock_guard lock(mutex_);
    if (queuedDomains_.size() >= kMaxQueuedDomains || !queuedDomains_.insert(domain).second) return;
  }
  std::optional<std::string> page;
  if (!pageURL.empty()) page = std::string(pageURL);
  const bool posted = executor_.post([this, domain, page] {
    fetchFavicon(domain, page);
    std::lock_guard lock(mutex_);
    queuedDomains_.erase(domain);
  });
  if (!posted) {
    std::lock_guard lock(mutex_);
    queuedDomains_.erase(domain);
  }
}

void FaviconService::writeNegativeResult(const std::string& domain) {
  SiteIdentityPatch patch;
  patch.resolved = true;
  deps_.records->applySiteIdentityPatch(domain, patch, deps_.now());
}

void FaviconService::fetchFavicon(const std::string& domain, const std::optional<std::string>& pageURL) {
  {
    std::lock_guard lock(mutex_);
    if (!inFlightDomains_.insert(domain).second) return;
  }
  try {
    resolveFavicon(domain, pageURL);
  } catch (...) {
    try {
      writeNegativeResult(domain);
    } catch (...) {
    }
  }
  std::lock_guard lock(mutex_);
  inFlightDomains_.erase(domain);
  settledDomains_.insert(domain);  // not again in this launch, whatever was stored
}

void FaviconService::resolveFavicon(const std::string& domain, const std::optional<std::string>& pageURL) {
  const std::string homeBase = "https://" + domain;
  // The visited page is a base for relative links only without its query and
  // fragment, and not at all when its path may carry a secret.
  std::string pageBase = homeBase;
  if (pageURL && isHTTPURL(*pageURL)) {
    if (auto stripped = urlWithoutQueryOrFragment(*pageURL)) {
      const auto parsed = parseUrl(*stripped);
      if (parsed && !pagePathMayCarrySecret(parsed->percentEncodedPath)) pageBase = *stripped;
    }
  }
  if (auto fixed = knownIconPaths().find(domain); fixed != knownIconPaths().end()) {
    if (tryIconPath(fixed->second, domain, homeBase, kSourceStablePath)) return;
  }
  // An absent page and an empty one are the same: no page.
  std::string homeText;
  if (deps_.fetchHomepage) {
    if (auto fetched = deps_.fetchHomepage(domain)) homeText = std::move(*fetched);
  }
  const bool hasPage = !homeText.empty();
  if (hasPage && tryManifestIcon(domain, pageBase, homeText)) return;
  if (tryIconPath("/favicon.ico", domain, homeBase, kSourceFaviconIco)) return;
  if (hasPage && tryAppleTouchIcon(domain, pageBase, homeText)) return;
  writeNegativeResult(domain);
}

bool FaviconService::tryIconPath(std::string_view path, const std::string& domain,
                                 const std::string& homeBase, std::string_view source) {
  const std::string url = homeBase + std::string(path);
  if (!parseUrl(url) || !deps_.downloadBytes) return false;
  const auto download = deps_.downloadBytes(url);
  if (!download) return false;
  return storeBody(domain, *download, url, source);
}

bool FaviconService::tryManifestIcon(const std::string& domain, const std::string& pageBase,
                                     std::string_view homeText) {
  const auto href = linkHref(homeText, LinkRel::manifest);
  if (!href) return false;
  const auto manifestURL = resolveUrlReference(pageBase, *href);
  if (!manifestURL || !isHTTPURL(*manifestURL) || !deps_.fetchText) return false;
  const auto text = deps_.fetchText(*manifestURL);
  if (!text) return false;
  const auto manifest = WebManifest::decode(*text);
  if (!manifest) return false;
  const std::optional<std::string>& name = manifest->name ? manifest->name : manifest->shortName;
  if (name && !name->empty()) {
    SiteIdentityPatch patch;
    patch.name = *name;
    deps_.records->applySiteIdentityPatch(domain, patch, deps_.now());
  }
  const auto icon = bestManifestIcon(manifest->icons.value_or(std::vector<WebManifestIcon>{}));
  if (!icon) return false;
  const auto iconURL = resolveUrlReference(*manifestURL, icon->src);
  if (!iconURL || !isHTTPURL(*iconURL) || !deps_.downloadBytes) return false;
  const auto download = deps_.downloadBytes(*iconURL);
  if (!download) return false;
  return storeBody(domain, *download, *iconURL, kSourceManifest);
}

bool FaviconService::tryAppleTouchIcon(const std::string& domain, const std::string& pageBase,
                                       std::string_view homeText) {
  const auto href = linkHref(homeText, LinkRel::appleTouchIcon);
  if (!href) return false;
  const auto iconURL = resolveUrlReference(pageBase, *href);
  // Only web addresses leave, here as everywhere.
  if (!iconURL || !isHTTPURL(*iconURL) || !deps_.downloadBytes) return false;
  const auto download = deps_.downloadBytes(*iconURL);
  if (!download) return false;
  return storeBody(domain, *download, *iconURL, kSourceAppleTouchIcon);
}

bool FaviconService::storeBody(const std::string& domain, const Download& download, std::string_view url,
                               std::string_view source) {
  const auto format = sniffIconFormat(download.data);
  if (!format) return false;  // not an image: nothing is stored, the next source is tried
  std::string extension = fileExtension(download.contentType, url);
  // The name must not claim a drawing for a picture or the reverse.
  if (*format == IconFormat::svg) {
    extension = ".svg";
  } else if (extension == ".svg") {
    switch (*format) {
      case IconFormat::ico:
        extension = ".ico";
        break;
      case IconFormat::jpeg:
        extension = ".jpg";
        break;
      case IconFormat::gif:
        extension = ".gif";
        break;
      default:
        extension = ".png";
        break;
    }
  }
  const auto path = writeIconFile(deps_.directory, fileStem(domain) + extension, download.data);
  SiteIdentityPatch patch;
  patch.iconPath = std::filesystem::absolute(path).string();
  patch.iconSource = std::string(source);
  patch.resolved = true;
  deps_.records->applySiteIdentityPatch(domain, patch, deps_.now());
  return true;
}

bool FaviconService::isHTTPURL(std::string_view text) {
  const auto parsed = parseUrl(text);
  if (!parsed || parsed->scheme.empty()) return false;
  const std::string scheme = asciiLower(parsed->scheme);
  return scheme == "http" || scheme == "https";
}

std::string FaviconService::fileExtension(const std::optional<std::string>& contentType,
                                          std::string_view url) {
  const std::string type = asciiLower(contentType.value_or(""));
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"icon", ".ico"}, {"svg", ".svg"}, {"png", ".png"}, {"jpeg", ".jpg"}, {"jpg", ".jpg"}, {"gif", ".gif"}};
  for (const auto& [word, extension] : kTypes) {
    if (type.find(word) != std::string::npos) return std::string(extension);
  }
  // \.([a-zA-Z0-9]{2,5})(?:[?#]|$): the first such run in the URL text.
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  for (std::size_t dot = url.find('.'); dot != std::string_view::npos; dot = url.find('.', dot + 1)) {
    std::size_t end = dot + 1;
    while (end < url.size() && alnum(url[end])) ++end;
    const std::size_t length = end - dot - 1;
    if (length < 2) continue;
    // A longer run still matches with 2 to 5 of its characters only when they are followed by [?#] or the
    // end.
    if (length > 5) continue;
    if (end != url.size() && url[end] != '?' && url[end] != '#') continue;
    const std::string extension = asciiLower(url.substr(dot + 1, length));
    if (extension == "jpeg") return ".jpg";
    if (extension == "ico" || extension == "png" || extension == "jpg" || extension == "svg" ||
        extension == "gif") {
      return "." + extension;
    }
    return ".png";
  }
  return ".png";
}

std::string FaviconService::fileStem(std::string_view domain) { return iconFileStem(domain); }

std::optional<std::string> FaviconService::linkHref(std::string_view pageText, LinkRel rel) {
  std::optional<std::string> found;
  html_scanner::forEachLinkTag(pageText, [&](std::string_view tag) {
    if (found || !hasRel(tag, rel)) return;
    found = hrefOf(tag);
  });
  return found;
}

}  // namespace orlune
