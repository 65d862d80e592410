#include "testing/tree_paths/tree_paths.h"

#include "testing/tree_paths/tree_roots.h"

namespace orlune::testing {

namespace {

std::string underRoot(const char* root, std::string_view relative) {
  std::string path(root);
  if (!relative.empty() && relative != ".") path.append("/").append(relative);
  return path;
}

}  // namespace

std::string sourceTreePath(std::string_view relative) { return underRoot(sourceTreeRoot(), relative); }
std::string buildTreePath(std::string_view relative) { return underRoot(buildTreeRoot(), relative); }

}  // namespace orlune::testing
