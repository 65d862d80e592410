#include "things/tracker_things.h"

#include <algorithm>
#include <array>

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/identifier_grammars.h"
#include "things/outside_sites.h"
#include "things/pattern_characters.h"
#include "things/slug.h"
#include "things/title_anchors.h"

namespace orlune::EntityResolver {
namespace {

constexpr std::array<std::string_view, 9> kFigmaFileKinds = {"file", "design", "board", "proto", "slides",
                                                             "deck", "site",   "buzz",  "make"};

bool isHex(char c, bool upperToo) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upperToo && c >= 'A' && c <= 'F');
}

bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool trackerTextHasLineTerminator(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    if (isLineTerminator(decodeUtf8(text, offset))) return true;
  }
  return false;
}

// 32 hex digits, or 8-4-4-4-12 hex digits joined by "-" (either case).
bool isNotionID(std::string_view text) {
  if (text.size() == 32) return std::all_of(text.begin(), text.end(), [](char c) { return isHex(c, true); });
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isHex(text[i], true)) return false;
  }
  return true;
}

std::string orElse(const std::optional<std::string>& label, std::string fallback) {
  return label ? *label : std::move(fallback);
}

// The anchors and project root of a name that is a significant anchor.
void setNamedProject(DerivedThing& thing, const std::string& name) {
  const std::string nameSlug = slug(name);
  if (isSignificantAnchor(nameSlug)) {
    thing.anchors = {nameSlug};
    thing.projectRoot = name;
  }
}

std::vector<std::string> ticketAnchors(std::string_view ticketKey, std::string_view scope) {
  if (auto anchor = trackerProjectAnchor(ticketKey, scope)) return {std::move(*anchor)};
  return {};
}

}  // namespace

std::span<const std::string_view> figmaFileKinds() { return kFigmaFileKinds; }

std::vector<std::string_view> pathSegments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t offset = 0;
  while (offset <= path.size()) {
    std::size_t slash = path.find('/', offset);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > offset) out.push_back(path.substr(offset, slash - offset));
    offset = slash + 1;
  }
  return out;
}

std::optional<std::pair<std::string, std::string>> linearProjectParts(std::string_view segment) {
  const std::size_t dash = segment.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  const std::string_view id = segment.substr(dash + 1);
  if (id.size() < 8 || id.size() > 16) return std::nullopt;
  if (!std::all_of(id.begin(), id.end(), [](char c) { return isHex(c, false); })) return std::nullopt;
  const std::string_view name = segment.substr(0, dash);
  if (trackerTextHasLineTerminator(name)) return std::nullopt;  // "." does not cross line ends
  return std::pair{std::string(name), std::string(id)};
}

std::optional<std::string> opaqueID(std::string_view text) {
  if (text.size() < 15) return std::nullopt;
  for (char c : text) {
    if (!isAlnum(c) && c != '_' && c != '-') return std::nullopt;
  }
  return std::string(text);
}

std::optional<std::string> notionPageID(std::string_view segment) {
  // An optional lazy prefix ending in "-": the whole segment first, then
  // after each "-" from the left.
  std::optional<std::string_view> id;
  if (isNotionID(segment)) {
    id = segment;
  } else {
    for (std::size_t dash = segment.find('-'); dash != std::string_view::npos;
         dash = segment.find('-', dash + 1)) {
      if (trackerTextHasLineTerminator(segment.substr(0, dash))) break;
      if (isNotionID(segment.substr(dash + 1))) {
        id = segment.substr(dash + 1);
        break;
      }
    }
  }
  if (!id) return std::nullopt;
  std::string out;
  for (char c : *id) {
    if (c == '-') continue;
    out += (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::optional<DerivedThing> linearThing(Segments segments, const std::optional<std::string>& label) {
  if (segments.size() < 3) return std::nullopt;
  const std::string_view workspace = segments[0];
  if (segments[1] == "issue") {
    const std::optional<std::string> key = IdentifierGrammars::ticketKey(segments[2]);
    if (!key) return std::nullopt;
    DerivedThing thing;
    thing.identityKey = "linear:" + std::string(workspace) + "/" + *key;
    thing.kind = ThingKind::issue;
    thing.label = orElse(label, *key);
    thing.anchors = ticketAnchors(*key, workspace);
    return thing;
  }
  if (segments[1] == "project") {
    const auto parts = linearProjectParts(segments[2]);
    if (!parts) return std::nullopt;
    DerivedThing thing;
    thing.identityKey = "linear-project:" + std::string(workspace) + "/" + parts->second;
    thing.kind = ThingKind::webPage;
    thing.label = orElse(label, parts->first);
    setNamedProject(thing, parts->first);
    return thing;
  }
  return std::nullopt;
}

std::optional<DerivedThing> jiraThing(Segments segments, std::string_view host,
                                      const std::optional<std::string>& label) {
  if (segments.empty()) return std::nullopt;
  std::string_view candidate;
  if (segments.size() >= 2 && segments[0] == "browse") {
    candidate = segments[1];
  } else {
    const auto issues = std::find(segments.begin(), segments.end(), std::string_view("issues"));
    const bool hasProjects =
        std::find(segments.begin(), segments.end(), std::string_view("projects")) != segments.end();
    if (segments[0] != "jira" || issues == segments.end() || issues + 1 == segments.end() || !hasProjects) {
      return std::nullopt;
    }
    candidate = *(issues + 1);
  }
  const std::optional<std::string> key = IdentifierGrammars::ticketKey(candidate);
  if (!key) return std::nullopt;
  DerivedThing thing;
  thing.identityKey = "jira:" + std::string(host) + "/" + *key;
  thing.kind = ThingKind::issue;
  thing.label = orElse(label, *key);
  thing.anchors = ticketAnchors(*key, host);
  return thing;
}

std::optional<DerivedThing> notionThing(Segments segments, const std::optional<std::string>& label,
                                        const std::optional<std::string>& windowTitle) {
  if (segments.empty()) return std::nullopt;
  const std::optional<std::string> id = notionPageID(segments.back());
  if (!id) return std::nullopt;
  DerivedThing thing;
  thing.identityKey = "notion:" + *id;
  thing.kind = ThingKind::document;
  thing.label = orElse(label, "Notion page");
  thing.anchors = anchorsFromText(windowTitle);
  return thing;
}

std::optional<DerivedThing> figmaThing(Segments segments, const std::optional<std::string>& label) {
  if (segments.size() < 2) return std::nullopt;
  if (std::find(kFigmaFileKinds.begin(), kFigmaFileKinds.end(), segments[0]) == kFigmaFileKinds.end()) {
    return std::nullopt;
  }
  const std::string_view fileKey = segments[1];
  if (fileKey.size() < 10 || fileKey.size() > 64 || !std::all_of(fileKey.begin(), fileKey.end(), isAlnum)) {
    return std::nullopt;
  }
  std::optional<std::string_view> nameSegment;
  if (segments.size() > 2) {
    if (segments[2] == "branch") {
      if (segments.size() >= 5) nameSegment = segments[4];
    } else {
      nameSegment = segments[2];
    }
  }
  std::optional<std::string> name;
  if (nameSegment) {
    name = std::string(*nameSegment);
    std::replace(name->begin(), name->end(), '-', ' ');
  }
  DerivedThing thing;
  thing.identityKey = "figma:" + std::string(fileKey);
  thing.kind = ThingKind::document;
  thing.label = label ? *label : name ? *name : std::string("Figma file");
  if (name) setNamedProject(thing, *name);
  return thing;
}

std::optional<DerivedThing> driveThing(Segments segments, const std::optional<std::string>& label,
                                       const std::optional<std::string>& windowTitle) {
  std::string_view candidate;
  if (segments.size() >= 3 && segments[0] == "file" && segments[1] == "d") {
    candidate = segments[2];
  } else {
    const auto folders = std::find(segments.begin(), segments.end(), std::string_view("folders"));
    if (segments.empty() || segments[0] != "drive" || folders == segments.end() ||
        folders + 1 == segments.end()) {
      return std::nullopt;
    }
    candidate = *(folders + 1);
  }
  const std::optional<std::string> id = opaqueID(candidate);
  if (!id) return std::nullopt;
  DerivedThing thing;
  thing.identityKey = "gdrive:" + *id;
  thing.kind = ThingKind::document;
  thing.label = orElse(label, "Drive file");
  thing.anchors = anchorsFromText(windowTitle);
  return thing;
}

std::optional<DerivedThing> trackerThing(std::string_view host, std::string_view path,
                                         const std::optional<std::string>& label,
                                         const std::optional<std::string>& windowTitle) {
  const std::vector<std::string_view> segments = pathSegments(path);
  if (OutsideSites::isWorkspaceTracker(host)) return linearThing(segments, label);
  if (OutsideSites::isHostedTracker(host)) return jiraThing(segments, host, label);
  if (OutsideSites::isNotesHost(host)) return notionThing(segments, label, windowTitle);
  if (OutsideSites::isDesignTool(host)) return figmaThing(segments, label);
  if (OutsideSites::isFileStorageHost(host)) return driveThing(segments, label, windowTitle);
  return std::nullopt;
}

}  // namespace orlune::EntityResolver
