#include "things/entity_resolver.h"

#include <initializer_list>

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/application_aliases.h"
#include "things/browser_bundle_ids.h"
#include "things/outside_sites.h"
#include "things/pattern_characters.h"
#include "things/project_roots.h"
#include "things/slug.h"
#include "things/terminal_bundle_ids.h"
#include "things/text_characters.h"
#include "things/thing_labels.h"
#include "things/title_anchors.h"
#include "things/tracker_things.h"
#include "things/url_sanitizer.h"
#include "things/web_identity_keys.h"

namespace orlune::EntityResolver {
namespace {

constexpr std::string_view kPrivateMarker = " (Private Mode)";
constexpr std::string_view kMiddleDot = " \u00B7 ";

std::optional<std::string> validText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string storage;
  return std::string(checkedUtf8(*text, storage));
}

// Whether text may hold a ticket key: the grammar needs an upper-case
// letter or digit, "-" and a digit in a row.
bool mayHoldTicketKey(const std::optional<std::string>& text) {
  if (!text) return false;
  const std::string& t = *text;
  for (std::size_t dash = t.find('-'); dash != std::string::npos; dash = t.find('-', dash + 1)) {
    if (dash == 0 || dash + 1 >= t.size()) continue;
    const char before = t[dash - 1];
    const char after = t[dash + 1];
    if (((before >= 'A' && before <= 'Z') || (before >= '0' && before <= '9')) && after >= '0' &&
        after <= '9') {
      return true;
    }
  }
  return false;
}

// anchorsFromText of the title; its anchors come from ticket keys only.
std::vector<std::string> titleTicketAnchors(const std::optional<std::string>& title) {
  if (!mayHoldTicketKey(title)) return {};
  return anchorsFromText(title);
}

std::vector<std::string> rootAndTitleAnchors(const std::optional<std::string>& root,
                                             const std::optional<std::string>& title) {
  if (!mayHoldTicketKey(title)) {
    if (!root) return {};
    return titleAnchors(std::string_view(*root), std::nullopt);
  }
  return titleAnchors(root ? std::optional<std::string_view>(*root) : std::nullopt, std::string_view(*title));
}

DerivedThing appThing(const Input& input) {
  DerivedThing thing;
  thing.identityKey = "app:" + input.bundleId;
  thing.label = input.appName;
  thing.kind = ThingKind::app;
  return thing;
}

std::string lowerEntityLabel(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return toLowercase(text);
  }
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The digits of the first "\/(?:<words>)\/(\d+)" in the path.
std::optional<std::string> numberAfter(std::string_view path, std::initializer_list<std::string_view> words) {
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/', slash + 1)) {
    const std::string_view rest = path.substr(slash + 1);
    for (std::string_view word : words) {
      if (!rest.starts_with(word) || rest.size() <= word.size() || rest[word.size()] != '/') continue;
      const std::size_t digitsStart = slash + 1 + word.size() + 1;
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

// "\/(?:document|spreadsheets|presentation|forms)\/d\/(?!e\/)([^/]+)"
std::optional<std::string> documentID(std::string_view path) {
  static constexpr std::string_view kWords[] = {"document", "spreadsheets", "presentation", "forms"};
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/', slash + 1)) {
    const std::string_view rest = path.substr(slash + 1);
    for (std::string_view word : kWords) {
      if (!rest.starts_with(word) || rest.substr(word.size(), 3) != "/d/") continue;
      const std::string_view tail = rest.substr(word.size() + 3);
      if (tail.starts_with("e/")) continue;
      const std::string_view id = tail.substr(0, tail.find('/'));
      if (!id.empty()) return std::string(id);
    }
  }
  return std::nullopt;
}

// "\/client\/([^/]+)\/([^/]+)"
std::optional<std::pair<std::string, std::string>> chatChannel(std::string_view path) {
  for (std::size_t at = path.find("/client/"); at != std::string_view::npos;
       at = path.find("/client/", at + 1)) {
    const std::string_view rest = path.substr(at + 8);
    const std::size_t slash = rest.find('/');
    if (slash == 0 || slash == std::string_view::npos) continue;
    const std::string_view channelRest = rest.substr(slash + 1);
    const std::string_view channel = channelRest.substr(0, channelRest.find('/'));
    if (channel.empty()) continue;
    return std::pair{std::string(rest.substr(0, slash)), std::string(channel)};
  }
  return std::nullopt;
}

// The last path component: trailing "/" ignored; "/" alone stays "/".
std::string lastPathComponent(std::string_view path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  path = path.substr(0, end);
  if (path == "/") return "/";
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isTerminal(std::string_view bundleId) {
  if (isTerminalBundleID(bundleId)) return true;
  const std::string tableID = tableApplicationID(bundleId);
  return tableID != bundleId && isTerminalBundleID(tableID);
}

DerivedThing codeHostThing(const std::string& host, const std::string& path, const std::string& repo,
                           const std::optional<std::string>& label) {
  DerivedThing thing;
  thing.anchors = repoAnchors(repo);
  thing.projectRoot = repo;
  if (auto n = numberAfter(path, {"pull", "pull-requests", "merge_requests"})) {
    thing.identityKey = "pr:" + host + "/" + repo + "/" + *n;
    thing.kind = ThingKind::pullRequest;
    thing.label = label ? *label : repo + std::string(kMiddleDot) + "PR #" + *n;
  } else if (auto issue = numberAfter(path, {"issues"})) {
    thing.identityKey = "issue:" + host + "/" + repo + "/" + *issue;
    thing.kind = ThingKind::issue;
    thing.label = label ? *label : repo + std::string(kMiddleDot) + "Issue #" + *issue;
  } else {
    const std::string normalized = normalizedURLPath(path);
    if (pathSegments(normalized).size() < 3) {
      thing.identityKey = "repo:" + host + "/" + repo;
      thing.kind = ThingKind::repository;
    } else {
      thing.identityKey = "page:" + host + normalized;
      thing.kind = ThingKind::webPage;
    }
    thing.label = label ? *label : repo;
  }
  return thing;
}

DerivedThing webPageThing(const Input& input, const std::string& host, const std::string& path,
                          const std::optional<std::string>& label, const SiteNames& siteNames) {
  const std::string& url = *input.url;
  if (OutsideSites::isCodeHost(host)) {
    if (const std::optional<std::string> repo = repoSlug(path))
      return codeHostThing(host, path, *repo, label);
  }
  if (OutsideSites::isDocumentsHost(host)) {
    if (const std::optional<std::string> id = documentID(path)) {
      DerivedThing thing;
      thing.identityKey = "gdoc:" + *id;
      thing.kind = ThingKind::document;
      thing.label = label ? *label : "Google doc";
      thing.anchors = titleTicketAnchors(input.windowTitle);
      return thing;
    }
  }
  if (OutsideSites::isChatHost(host)) {
    if (const auto channel = chatChannel(path)) {
      DerivedThing thing;
      thing.identityKey = "slack:" + channel->first + "/" + channel->second;
      thing.kind = ThingKind::slackChannel;
      thing.label = label ? *label : "Slack channel";
      if (auto anchor = makeSlackAnchor(channel->first, channel->second))
        thing.anchors.push_back(std::move(*anchor));
      for (std::string& anchor : titleTicketAnchors(input.windowTitle))
        thing.anchors.push_back(std::move(anchor));
      return thing;
    }
  }
  if (auto thing = trackerThing(host, path, label, input.windowTitle)) return std::move(*thing);

  const std::string normalized = normalizedURLPath(path);
  DerivedThing thing;
  thing.identityKey = normalized.empty()
                          ? "site:" + host
                          : "page:" + host + normalized + identityQuerySuffix(host, normalized, url);
  std::string candidate = label ? *label : siteDisplayName(host, siteNames);
  if (const std::optional<std::string> siteDomain = canonicalIdentityKey(thing.identityKey)) {
    thing.label = siteDisplayName(*siteDomain, siteNames);
    if (candidate != thing.label) thing.pageLabel = std::move(candidate);
  } else {
    thing.label = std::move(candidate);
  }
  // Anchors come only from ticket keys, so the address is checked only when
  // the title may hold one.
  if (mayHoldTicketKey(input.windowTitle) && sanitizedURL(url))
    thing.anchors = anchorsFromText(input.windowTitle);
  thing.kind = ThingKind::webPage;
  return thing;
}

DerivedThing applicationThing(const Input& input, const std::optional<std::string>& label) {
  if (input.documentPath && !input.documentPath->empty()) {
    const std::string& path = *input.documentPath;
    // The key keeps the path exactly as observed; what is shown is repaired.
    std::string storage;
    const std::string_view shownPath = checkedUtf8(path, storage);
    DerivedThing thing;
    thing.projectRoot = projectRoot(
        shownPath, input.windowTitle ? std::optional<std::string_view>(*input.windowTitle) : std::nullopt);
    thing.identityKey = "file:" + path;
    thing.label = label ? *label : lastPathComponent(shownPath);
    thing.kind = ThingKind::document;
    thing.anchors = rootAndTitleAnchors(thing.projectRoot, input.windowTitle);
    return thing;
  }
  if (label) {
    DerivedThing thing;
    thing.projectRoot = projectRoot(
        std::nullopt, input.windowTitle ? std::optional<std::string_view>(*input.windowTitle) : std::nullopt);
    thing.identityKey = "doc:" + input.bundleId + ":" + lowerEntityLabel(*label);
    thing.label = *label;
    thing.kind = ThingKind::document;
    thing.anchors = rootAndTitleAnchors(thing.projectRoot, input.windowTitle);
    return thing;
  }
  return appThing(input);
}

DerivedThing terminalThing(const Input& input, const std::optional<std::string>& projectFolder) {
  if (projectFolder) {
    DerivedThing thing;
    const std::string folderSlug = slug(*projectFolder);
    thing.identityKey = "project:" + folderSlug;
    thing.label = *projectFolder;
    thing.kind = ThingKind::document;
    thing.anchors = {folderSlug};
    thing.projectRoot = *projectFolder;
    return thing;
  }
  if (input.terminalAgent) {
    DerivedThing thing;
    thing.identityKey = "agent:" + std::string(terminalAgentRawValue(*input.terminalAgent));
    thing.label = *input.terminalAgent == TerminalAgent::claudeCode ? "Claude Code" : "Codex";
    thing.kind = ThingKind::app;
    return thing;
  }
  return appThing(input);
}

}  // namespace

DerivedThing resolve(const Input& rawInput, const SiteNames& siteNames) {
  // Outside text may carry invalid UTF-8: it is repaired once here. The
  // document path is kept exactly as observed.
  const auto valid = [](const std::optional<std::string>& text) { return !text || isValidUtf8(*text); };
  Input repaired;
  const bool needsRepair =
      !isValidUtf8(rawInput.appName) || !valid(rawInput.windowTitle) || !valid(rawInput.url);
  if (needsRepair) {
    repaired = rawInput;
    std::string storage;
    repaired.appName = std::string(checkedUtf8(rawInput.appName, storage));
    repaired.windowTitle = validText(rawInput.windowTitle);
    repaired.url = validText(rawInput.url);
  }
  const Input& input = needsRepair ? repaired : rawInput;

  const bool browser = isBrowserBundleID(input.bundleId);
  if (browser && input.appName.ends_with(kPrivateMarker)) {
    DerivedThing thing;
    thing.identityKey = "private-app:" + input.bundleId;
    thing.label = input.appName;
    thing.kind = ThingKind::app;
    return thing;
  }
  const bool terminal = !browser && isTerminal(input.bundleId);

  const bool hasAddress = browser && input.url && !input.url->empty();
  const AddressParts address = hasAddress ? addressParts(*input.url) : AddressParts{};

  std::optional<std::string> firstLabel;
  if (browser) {
    firstLabel = browserLabel(input, siteNames, address.host, address.path);
  } else if (terminal) {
    firstLabel = terminalProject(input.windowTitle);
  } else {
    firstLabel = appLabel(input);
  }
  // Only text with "://" holds a URL to sanitise (and the label is valid UTF-8).
  std::optional<std::string> label;
  if (firstLabel) {
    label = firstLabel->find("://") == std::string::npos ? *firstLabel : sanitizeURLsInText(*firstLabel);
  }

  if (hasAddress) return webPageThing(input, address.host, address.path, label, siteNames);
  if (terminal) return terminalThing(input, firstLabel);
  return applicationThing(input, label);
}

}  // namespace orlune::EntityResolver
