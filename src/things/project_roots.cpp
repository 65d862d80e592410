#include "things/project_roots.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/pattern_characters.h"
#include "things/slug.h"

namespace orlune::EntityResolver {
namespace {

// Longest path or title worth looking at; longer input is cut first.
constexpr std::size_t kMaxInputBytes = 16 * 1024;

constexpr std::array<std::string_view, 12> kContainerFolders = {
    "projects",  "code", "src",       "repos",      "repositories", "dev",
    "developer", "work", "workspace", "workspaces", "sites",        "go"};
constexpr std::array<std::string_view, 2> kAgentFolders = {".claude", "worktrees"};
constexpr std::array<std::string_view, 5> kBuildFolders = {"deriveddata", "sourcepackages", "checkouts",
                                                           "node_modules", ".build"};
constexpr std::array<std::string_view, 7> kExcludedParents = {"documents", "desktop", "downloads", "users",
                                                              "tmp",       "private", "volumes"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view word) {
  return std::find(set.begin(), set.end(), word) != set.end();
}

struct Component {
  std::string written;
  std::string lower;
};

std::string boundedValid(std::string_view text) { return boundedText(text, kMaxInputBytes); }

std::vector<Component> componentsOf(std::string_view rawPath) {
  const std::string path = boundedValid(rawPath);
  std::vector<Component> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) {
      std::string written = path.substr(start, end - start);
      std::string lower = toLowercase(written);
      components.push_back({std::move(written), std::move(lower)});
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return components;
}

std::optional<std::string> codexWorktreeProject(const std::vector<Component>& components) {
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    if (components[i].lower == ".codex" && components[i + 1].lower == "worktrees") {
      if (i + 3 < components.size()) return components[i + 3].written;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> containerChild(const std::vector<Component>& components) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (contains(kContainerFolders, components[i].lower)) {
      if (i + 1 < components.size()) return components[i + 1].written;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> firstAgentFolder(const std::vector<Component>& components) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (contains(kAgentFolders, components[i].lower)) return i;
  }
  return std::nullopt;
}

// "file.ext — Project" or "Project — file.ext": the part without a ".".
std::optional<std::string> editorTitleProject(std::optional<std::string_view> rawTitle) {
  if (!rawTitle) return std::nullopt;
  const std::string title = boundedValid(*rawTitle);
  static constexpr std::string_view kSeparator = " \xE2\x80\x94 ";  // space, em dash, space
  std::vector<std::string_view> parts;
  std::string_view rest = title;
  while (true) {
    const std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) {
      parts.push_back(rest);
      break;
    }
    parts.push_back(rest.substr(0, at));
    rest = rest.substr(at + kSeparator.size());
    if (parts.size() > 2) return std::nullopt;
  }
  if (parts.size() != 2) return std::nullopt;
  const bool firstHasDot = parts[0].find('.') != std::string_view::npos;
  const bool secondHasDot = parts[1].find('.') != std::string_view::npos;
  if (firstHasDot == secondHasDot) return std::nullopt;
  return std::string(firstHasDot ? parts[1] : parts[0]);
}

// The folder holding the users' home folders: "Users", and "home" on Linux.
bool isHomesFolder(std::string_view lowerName) { return lowerName == "users" || lowerName == "home"; }

std::optional<std::string> accept(std::optional<std::string> candidate) {
  if (!candidate) return std::nullopt;
  if (!isSignificantAnchor(slug(*candidate))) return std::nullopt;
  return candidate;
}

}  // namespace

std::optional<std::string> projectRoot(std::optional<std::string_view> documentPath,
                                       std::optional<std::string_view> windowTitle) {
  if (!documentPath) return accept(editorTitleProject(windowTitle));
  std::vector<Component> components = componentsOf(*documentPath);
  const bool inBuildFolder = std::any_of(components.begin(), components.end(),
                                         [](const Component& c) { return contains(kBuildFolders, c.lower); });
  if (inBuildFolder) return accept(editorTitleProject(windowTitle));
  if (std::optional<std::string> worktree = codexWorktreeProject(components)) return accept(worktree);
  if (std::optional<std::size_t> agent = firstAgentFolder(components)) {
    components.resize(*agent);
    return accept(containerChild(components));
  }
  if (std::optional<std::string> child = containerChild(components)) return accept(child);
  if (components.size() < 2) return std::nullopt;
  const Component& folder = components[components.size() - 2];
  if (contains(kExcludedParents, folder.lower)) return std::nullopt;
  if (!folder.written.empty() && folder.written.front() == '~') return std::nullopt;
  return accept(folder.written);
}

std::optional<std::string> projectName(std::string_view path) {
  std::vector<Component> components = componentsOf(path);
  if (components.empty()) return std::nullopt;
  if (std::optional<std::string> worktree = codexWorktreeProject(components)) return accept(worktree);
  if (std::optional<std::size_t> agent = firstAgentFolder(components)) components.resize(*agent);
  std::optional<std::string> candidate;
  if (!components.empty() && components[0].written == "~" && components.size() >= 2) {
    const bool container = contains(kContainerFolders, components[1].lower);
    candidate = container && components.size() > 2 ? components[2].written : components[1].written;
  } else if (!components.empty() && isHomesFolder(components[0].lower) && components.size() >= 3) {
    const bool container = contains(kContainerFolders, components[2].lower);
    candidate = container && components.size() > 3 ? components[3].written : components[2].written;
  } else {
    candidate = containerChild(components);
  }
  return accept(candidate);
}

}  // namespace orlune::EntityResolver
