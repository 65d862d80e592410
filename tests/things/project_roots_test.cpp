#include "things/project_roots.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using EntityResolver::projectName;
using EntityResolver::projectRoot;

struct RootCase {
  std::optional<std::string> path;
  std::optional<std::string> title;
  std::optional<std::string> expected;
};

TEST(ProjectRoot, FollowsThePathRules) {
  const std::string emDash = " \xE2\x80\x94 ";
  const std::vector<RootCase> cases = {
      // Two levels below a container folder: the project folder as written.
      {"/Users/ann/Projects/Web-App/src/main.ts", std::nullopt, "Web-App"},
      // A file right inside a container: its own name when significant.
      {"/Users/ann/src/Budget.swift", std::nullopt, "Budget.swift"},
      // Directly in the documents folder: excluded parent.
      {"/Users/ann/Documents/plan.txt", std::nullopt, std::nullopt},
      {"/Users/ann/Documents/Roadmap/plan.txt", std::nullopt, "Roadmap"},
      {"/home/ann/Downloads/x.pdf", std::nullopt, std::nullopt},
      {"/home/ann/~scratch/x.txt", std::nullopt, std::nullopt},
      // Build folders defer to the editor's title.
      {"/Users/ann/code/app/node_modules/lib/index.js", std::nullopt, std::nullopt},
      {"/Users/ann/code/app/node_modules/lib/index.js", "index.js" + emDash + "Shop", "Shop"},
      {"/Users/ann/code/app/node_modules/lib/index.js", "Shop" + emDash + "index.js", "Shop"},
      {"/Users/ann/code/app/node_modules/lib/index.js", "a.js" + emDash + "b.js", std::nullopt},
      // Codex worktrees name the project two levels further down.
      {"/Users/ann/.codex/worktrees/abc/Shop/src/a.ts", std::nullopt, "Shop"},
      {"/Users/ann/.codex/worktrees/abc", std::nullopt, std::nullopt},
      // Agent folders: only the components before them count.
      {"/Users/ann/code/Shop/.claude/worktrees/x/a.ts", std::nullopt, "Shop"},
      {"/Users/ann/misc/.claude/x/a.ts", std::nullopt, std::nullopt},
      // Insignificant names are refused.
      {"/Users/ann/code/docs/readme.md", std::nullopt, std::nullopt},
      {"/Users/ann/code/build-12345/a.c", std::nullopt, std::nullopt},
      {"/a.txt", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      // No path: the editor's title alone.
      {std::nullopt, "main.rs" + emDash + "orlune", "orlune"},
      {std::nullopt, "orlune", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const RootCase& c : cases) {
    const std::optional<std::string_view> path =
        c.path ? std::optional<std::string_view>(*c.path) : std::nullopt;
    const std::optional<std::string_view> title =
        c.title ? std::optional<std::string_view>(*c.title) : std::nullopt;
    EXPECT_EQ(projectRoot(path, title), c.expected)
        << c.path.value_or("(none)") << " | " << c.title.value_or("");
  }
}

TEST(ProjectName, FindsTheWorkingFolderProject) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"~/code/Shop", "Shop"},
      {"~/code", "code"},
      {"~/Shop/src", "Shop"},
      {"~", std::nullopt},
      {"/Users/ann/Shop", "Shop"},
      {"/Users/ann/code/Shop/src", "Shop"},
      {"/Users/ann/code", "code"},
      {"/Users/ann", std::nullopt},
      {"/home/ann/dev/Shop", "Shop"},
      {"/opt/src/tool/bin", "tool"},
      {"/opt/tool", std::nullopt},
      {"~/.codex/worktrees/1f2e/Shop", "Shop"},
      {"~/code/Shop/.claude/worktrees/feature", "Shop"},
      {"~/docs", std::nullopt},
      {"", std::nullopt},
      {"///", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(projectName(path), expected) << path;
}

}  // namespace
}  // namespace orlune
